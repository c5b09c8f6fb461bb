// Which refusals of the engine are conflicts with another connection's work
// (worth running the work again) and which are faults of the work itself.

#include "apoio.h"
#include "conflito.h"
#include "dataset.h"
#include "fbconexao.h"
#include "transacao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <optional>

TEST(ConflitoConcorrente, SoOQueOutraConexaoTomouContaComoConflito)
{
    apoio::BancoTemporario banco(QStringLiteral("conflito_a"));
    ASSERT_TRUE(banco.conexao->aberta());
    banco.executa(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)"));
    banco.executa(QStringLiteral("INSERT INTO T (ID, V) VALUES (1, 0)"));
    // A second workstation on the same database.
    FbConexao outra(QStringLiteral("conflito_b"));
    ASSERT_TRUE(outra.abrir(banco.conexao->parametros()));

    struct Caso {
        const char* nome;
        const char* antes;    // the first connection's write, committed after the second began
        const char* sql;      // the second connection's statement (a select is fetched)
        bool conflito;
    };
    const Caso casos[] = {
        {"número já tomado", "", "INSERT INTO T (ID, V) VALUES (1, 5)", true},
        {"registro alterado depois do início", "UPDATE T SET V = V + 1 WHERE ID = 1", "UPDATE T SET V = V + 10 WHERE ID = 1", true},
        {"registro travado depois do início", "UPDATE T SET V = V + 1 WHERE ID = 1", "SELECT V FROM T WHERE ID = 1 WITH LOCK", true},
        {"chave vazia", "", "INSERT INTO T (ID, V) VALUES (NULL, 5)", false},
        {"coluna inexistente", "", "UPDATE T SET W = 1 WHERE ID = 1", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Transacao tr(outra);
        executaSql(outra, QStringLiteral("SELECT COUNT(*) FROM T")).next();   // its snapshot starts here
        if (*c.antes) executaSql(*banco.conexao, QString::fromUtf8(c.antes));
        QSqlQuery q = tr.query();
        const bool ok = q.exec(QString::fromUtf8(c.sql)) && (!q.isSelect() || q.next());
        ASSERT_FALSE(ok);
        EXPECT_EQ(ehConflitoConcorrente(q.lastError()), c.conflito) << q.lastError().databaseText().toStdString();
    }

    // The statement runner marks the open transaction of its connection when it meets
    // a conflict, and only then: a savepoint's conflict is its outer scope's too, and
    // the mark stays readable once the scope has ended.
    std::optional<Transacao> externa;
    externa.emplace(outra);
    Transacao deOutra(*banco.conexao);
    EXPECT_THROW(executaSql(outra, QStringLiteral("INSERT INTO T (ID, V) VALUES (NULL, 7)")), ErroDataSet);
    EXPECT_FALSE(externa->teveConflito());
    {
        Transacao interna(outra);
        EXPECT_THROW(executaSql(outra, QStringLiteral("INSERT INTO T (ID, V) VALUES (1, 7)")), ErroDataSet);
        EXPECT_TRUE(interna.teveConflito());
    }
    EXPECT_TRUE(externa->teveConflito());
    EXPECT_FALSE(deOutra.teveConflito());
    externa.reset();
    // A new transaction starts without the mark.
    Transacao nova(outra);
    EXPECT_FALSE(nova.teveConflito());
}
