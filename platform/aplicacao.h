#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QLockFile;

// Chooses, at start-up, the environment variable that may point to the program folder
// ("ORVANE_HOME" or "NIDRAL_HOME").
void definePastaPrograma(const QByteArray& variavel);
// The program folder, always ending with "/": the chosen variable when set and not empty,
// else the executable's folder.
QString DiretorioAplicacao();

// One running copy per program and user: a lock file in the user's runtime folder
// (or the temporary folder when there is none).
class InstanciaUnica {
public:
    explicit InstanciaUnica(const QString& nomePrograma);
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    // true when this process now holds the lock (or already held it); false when another
    // copy holds it.
    bool tentaAdquirir();
    void libera();
    QString caminho() const;

private:
    std::unique_ptr<QLockFile> m_trava;
    QString m_caminho;
    bool m_adquirida = false;
};
