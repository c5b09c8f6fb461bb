/*
 * Checks the connection wrapper against a temporary database: accented text survives a bound
 * insert and the select that reads it back, and opening a missing file returns false, fills the
 * error text and leaves the connection closed.
 */
#include "apoio.h"
#include "fbconexao.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

TEST(FbConexao, CriaBancoEmbutidoEGravaTextoAcentuado)
{
    apoio::BancoTemporario banco;
    ASSERT_TRUE(banco.conexao->aberta());
    banco.executa("CREATE TABLE T (ID INTEGER, NOME VARCHAR(20))");
    QSqlQuery q(banco.conexao->db());
    ASSERT_TRUE(q.prepare("INSERT INTO T (ID, NOME) VALUES (1, ?)"));
    q.addBindValue(QStringLiteral("Ação Çé"));
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.exec("SELECT NOME FROM T"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Ação Çé"));
}

TEST(FbConexao, FalhaAoAbrirArquivoInexistenteDizOMotivo)
{
    FbConexao c(QStringLiteral("inexistente"));
    FbParametros p;
    p.banco = QStringLiteral("/tmp/nao-existe-nunca/X.FDB");
    QString erro;
    EXPECT_FALSE(c.abrir(p, &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(c.aberta());
}
