/*
 * Test helpers: folders given by environment variables, a fixture reader, a temporary Firebird
 * database and a file writer. Each reports problems through gtest's ADD_FAILURE, which is not
 * fatal, so the test goes on and fails at its end.
 */
#include "apoio.h"

#include "fbconexao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace apoio {

static QString junta(const QByteArray& var, const QString& rel)
{
    const QString base = qEnvironmentVariable(var.constData());
    // With an empty relative part, the folder itself is returned.
    return rel.isEmpty() ? base : QDir(base).filePath(rel);
}

QString dadosTeste(const QString& r) { return junta("QUOR_DADOS_TESTE", r); }
QString fixtures(const QString& r) { return junta("QUOR_FIXTURES", r); }
QString fonte(const QString& r) { return junta("QUOR_FONTE", r); }

QByteArray leFixture(const QString& nome)
{
    QFile f(fixtures(nome));
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "fixture ausente: " << nome.toStdString();
    return f.readAll();
}

BancoTemporario::BancoTemporario(const QString& nomeConexao)
{
    // The database file lives in the QTemporaryDir and goes away with it. conexao is declared
    // after pasta, so it is destroyed before the folder is removed.
    caminho = pasta.filePath(QStringLiteral("TESTE.FDB"));
    FbParametros p;
    p.banco = caminho;
    p.senha = QStringLiteral("masterkey");
    QString erro;
    if (!FbConexao::criarBanco(p, 8192, QStringLiteral("WIN1252"), &erro))
        ADD_FAILURE() << "CREATE DATABASE: " << erro.toStdString();
    conexao = std::make_unique<FbConexao>(nomeConexao);
    if (!conexao->abrir(p, &erro))
        ADD_FAILURE() << "abrir: " << erro.toStdString();
}

BancoTemporario::~BancoTemporario() = default;

void BancoTemporario::executa(const QString& sql)
{
    QSqlQuery q(conexao->db());
    if (!q.exec(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

void gravaArquivo(const QString& caminho, const QByteArray& conteudo)
{
    // Missing parent folders are created first.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "não gravou " << caminho.toStdString();
    f.write(conteudo);
}

} // namespace apoio
