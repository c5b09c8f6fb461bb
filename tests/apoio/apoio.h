#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class FbConexao;

namespace apoio {

// Folder of the repository's test data (tests/data).
QString dadosTeste(const QString& relativo = QString());
// Folder of the shared public fixtures (NF-e, CT-e samples).
QString fixtures(const QString& relativo = QString());
// Root of the source tree.
QString fonte(const QString& relativo = QString());
// The content of a shared fixture; a missing one fails the current test.
QByteArray leFixture(const QString& nome);

// A fresh embedded Firebird database in its own temporary folder.
struct BancoTemporario {
    QTemporaryDir pasta;
    std::unique_ptr<FbConexao> conexao;
    QString caminho;
    explicit BancoTemporario(const QString& nomeConexao = QStringLiteral("teste"));
    ~BancoTemporario();
    // Runs statements, failing the current test on error.
    void executa(const QString& sql);
};

// Writes text to a file (UTF-8 unless latin1 is set, then Windows-1252).
void gravaArquivo(const QString& caminho, const QByteArray& conteudo);

} // namespace apoio
