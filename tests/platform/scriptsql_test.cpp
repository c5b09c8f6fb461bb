/*
 * Covers ScriptSql in two layers: divide, which splits script text into statements, and executa,
 * which runs the loaded statements on a connection. Splitting follows the current terminator,
 * except inside quoted text or double-quoted names. It drops comments and empty statements, and a
 * SET TERM line switches the terminator without being returned itself. Execution goes on past a
 * failing statement, reports each failure with its index, text and error, and calls the progress
 * callback after every statement.
 */
#include "apoio.h"
#include "fbconexao.h"
#include "scriptsql.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

TEST(ScriptSql, DivideComandos)
{
    struct Caso {
        const char* nome;
        const char* texto;
        QStringList esperado;
    };
    const std::vector<Caso> casos = {
        {"simples", "CREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1);", {"CREATE TABLE A (X INTEGER)", "INSERT INTO A VALUES (1)"}},
        {"sem ; no fim", "SELECT 1 FROM RDB$DATABASE", {"SELECT 1 FROM RDB$DATABASE"}},
        {"texto com ; e aspas dobradas", "INSERT INTO A VALUES ('a;b', 'it''s; ok');", {"INSERT INTO A VALUES ('a;b', 'it''s; ok')"}},
        {"nome com ;", "SELECT \"a;b\" FROM T;", {"SELECT \"a;b\" FROM T"}},
        {"comentários", "-- cabeçalho; nada aqui\nCREATE TABLE A (X INTEGER); /* bloco; */\n/* só comentário */;\n",
         {"CREATE TABLE A (X INTEGER)"}},
        {"comentário dentro do texto fica", "INSERT INTO A VALUES ('-- não é /* comentário */');",
         {"INSERT INTO A VALUES ('-- não é /* comentário */')"}},
        {"só comentários e brancos", "\n  -- nada\n/* nada */\n ; ;\n", {}},
        {"SET TERM com corpo de procedure",
         "SET TERM ^ ;\nCREATE PROCEDURE P AS\nDECLARE X INTEGER;\nBEGIN\n  X = 1;\nEND^\nSET TERM ; ^\nCOMMIT;\nSELECT 1 FROM RDB$DATABASE;",
         {"CREATE PROCEDURE P AS\nDECLARE X INTEGER;\nBEGIN\n  X = 1;\nEND", "COMMIT", "SELECT 1 FROM RDB$DATABASE"}},
        {"terminador de dois caracteres", "set term !! ;\nEXECUTE BLOCK AS BEGIN END!!\nset term ; !!\nSELECT 2 FROM RDB$DATABASE;",
         {"EXECUTE BLOCK AS BEGIN END", "SELECT 2 FROM RDB$DATABASE"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ScriptSql::divide(QString::fromUtf8(c.texto)), c.esperado) << c.nome;
}

TEST(ScriptSql, ExecutaTudoEmOrdemEContinuaAposFalha)
{
    apoio::BancoTemporario b;
    const QString texto = QStringLiteral(
        "CREATE TABLE CAD_CIDADES (CIDADE VARCHAR(20), UF VARCHAR(2));\n"
        "COMMIT;\n"
        "INSERT INTO CAD_CIDADES VALUES ('São Paulo', 'SP');\n"
        "INSERT INTO TABELA_QUE_NAO_EXISTE VALUES (1);\n"
        "INSERT INTO CAD_CIDADES VALUES ('Curitiba; PR', 'PR');\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE CONTA RETURNS (N INTEGER) AS\n"
        "BEGIN\n  SELECT COUNT(*) FROM CAD_CIDADES INTO :N;\n  SUSPEND;\nEND^\n"
        "SET TERM ; ^\n");
    ScriptSql s(texto);
    // Six statements: the SET TERM lines are not counted, and the procedure body, with its inner
    // semicolons, is a single statement.
    ASSERT_EQ(s.quantidade(), 6);
    QList<std::pair<int, int>> progresso;
    const auto falhas = s.executa(*b.conexao, [&](int i, int total) { progresso.append({i, total}); });
    ASSERT_EQ(falhas.size(), 1) << falhas.last().erro.toStdString();
    // indice counts from 0, so 3 is the fourth statement. The progress callback counts from 1 and
    // ends at (6, 6).
    EXPECT_EQ(falhas[0].indice, 3);
    EXPECT_TRUE(falhas[0].comando.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
    EXPECT_TRUE(falhas[0].erro.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"))) << falhas[0].erro.toStdString();
    ASSERT_EQ(progresso.size(), 6);
    EXPECT_EQ(progresso.last(), std::make_pair(6, 6));
    QSqlQuery q(b.conexao->db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT N FROM CONTA")));
    ASSERT_TRUE(q.next());
    // The procedure counts 2 cities, so both inserts around the failed one ran, including the one
    // whose text holds a semicolon.
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST(ScriptSql, ArquivoSemComandos)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("DATAM.sql"));
    apoio::gravaArquivo(caminho, "-- atualização vazia\n\n/* nada */\n");
    ScriptSql s;
    // A file holding only comments loads and yields no statements. A missing file makes
    // carregaArquivo return false.
    ASSERT_TRUE(s.carregaArquivo(caminho));
    EXPECT_EQ(s.quantidade(), 0);
    EXPECT_FALSE(s.carregaArquivo(pasta.filePath(QStringLiteral("nao_existe.sql"))));
}
