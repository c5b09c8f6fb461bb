#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QLockFile;

// Chooses, at start-up, the environment variable that may point to the program folder
// ("ORVANE_HOME" or "NIDRAL_HOME"); the program's name is the variable's first word
// ("Orvane", "Nidral").
void definePastaPrograma(const QByteArray& variavel);
// The program folder, always ending with "/": the chosen variable when set and not empty;
// else, for a program installed in a system layout (<prefix>/bin with
// <prefix>/share/<program> beside it), the user's own folder
// $XDG_DATA_HOME/Quor/<Program>/ (~/.local/share/Quor/<Program>/), created when missing;
// else the executable's folder (a build or a folder copied by hand). The folder is
// created when missing, so that the first run of a new one works in it.
QString DiretorioAplicacao();
// True when the program folder is the one the variable names (set and not empty).
bool PastaProgramaDaVariavel();
// The rule above without the environment: valorVariavel, the executable's folder, the
// program's name and the user's data folder.
QString EscolhePastaPrograma(const QString& valorVariavel, const QString& pastaExecutavel,
                             const QString& nomePrograma, const QString& dadosUsuario);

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
