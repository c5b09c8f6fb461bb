#include "retaguarda_teste.h"

#include "apoio.h"

#include "dm_bde.h"
#include "fbconexao.h"
#include "retaguarda.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

namespace teste {

Retaguarda::Retaguarda(bool demo)
{
    // The back office as the program creates it (every table in use and the
    // client-code table), empty.
    FbParametros p;
    p.senha = QStringLiteral("masterkey");
    QString erro;
    if (!criaRetaguarda(pasta.path(), p, &erro))
        ADD_FAILURE() << erro.toStdString();
    p.banco = bancoDaRaiz(pasta.path());
    m_dm = std::make_unique<TDM_BDE>(p);
    EXPECT_TRUE(m_dm->sessaoAberta()) << m_dm->erroSessao().toStdString();
    if (demo)
        preencheDemo(*m_dm);
}

Retaguarda::~Retaguarda() = default;

void Retaguarda::insere(const QString& tabela, const Linha& colunas)
{
    QStringList nomes, marcas;
    for (const auto& c : colunas) {
        nomes << QLatin1Char('"') + c.first + QLatin1Char('"');
        marcas << QStringLiteral("?");
    }
    QSqlQuery q(m_dm->conexao().db());
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))));
    for (const auto& c : colunas)
        q.addBindValue(c.second);
    if (!q.exec())
        ADD_FAILURE() << tabela.toStdString() << ": " << q.lastError().text().toStdString();
}

QString Retaguarda::copia(const QString& fixture, const QString& nome)
{
    QFile f(apoio::fixtures(fixture));
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "fixture ausente: " << fixture.toStdString();
    return grava(nome, f.readAll());
}

QString Retaguarda::grava(const QString& nome, const QByteArray& conteudo)
{
    const QString caminho = pasta.filePath(nome);
    apoio::gravaArquivo(caminho, conteudo);
    return caminho;
}

} // namespace teste
