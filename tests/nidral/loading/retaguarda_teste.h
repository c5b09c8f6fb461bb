#pragma once

// A back office for loading tests: a fresh one, created as the program
// creates it, in a temporary folder, and helpers to put rows in it.

#include <QTemporaryDir>

#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

class TDM_BDE;

namespace teste {

using Linha = std::vector<std::pair<QString, QVariant>>;

class Retaguarda {
public:
    // With demo, filled with the demo content as "nidral --criar-retaguarda
    // <pasta> --demo" fills it.
    explicit Retaguarda(bool demo = false);
    ~Retaguarda();
    // Inserts one row; column names are physical names, values bound.
    void insere(const QString& tabela, const Linha& colunas);
    TDM_BDE& dm() { return *m_dm; }
    // Copies a fixture to the temporary folder under a new name (the loader
    // only takes ".XML" files, so the TXT samples travel under that name).
    QString copia(const QString& fixture, const QString& nome);
    // Writes a file in the temporary folder.
    QString grava(const QString& nome, const QByteArray& conteudo);

    QTemporaryDir pasta;

private:
    std::unique_ptr<TDM_BDE> m_dm;
};

} // namespace teste
