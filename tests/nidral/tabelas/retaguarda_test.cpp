/*
 * Checks the back office from three sides. A table of cases runs resolveRetaguarda over
 * command-line arguments, an environment folder and the program folder, then compares the database
 * path, the server and the error text. A data module given a missing folder must record exactly
 * one error and leave its session closed. The creation test runs the program's --criar-retaguarda
 * mode in a child process and reads the new database's system catalogue for column counts, column
 * order, field types, leading index columns, unique keys and a demo row. It then expects a second
 * creation in the same folder to be refused.
 */
#include "dm_bde.h"
#include "mensagens.h"
#include "modelo.h"
#include "retaguarda.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(RetaguardaNidral, LocalDaRetaguarda)
{
    QTemporaryDir d;
    // Only "raiz" and the program folder's "retaguarda" get a Sistemas subfolder, so they are the
    // only folders that resolve. "K" and "nada" are never made, which gives the two not-found
    // cases.
    QDir(d.path()).mkpath(QStringLiteral("raiz/Sistemas"));
    QDir(d.path()).mkpath(QStringLiteral("prog/retaguarda/Sistemas"));
    const QString raiz = d.filePath(QStringLiteral("raiz"));
    // The trailing slash matters because the expected path is built as prog + "retaguarda/...",
    // with no separator added between them.
    const QString prog = d.filePath(QStringLiteral("prog")) + QLatin1Char('/');
    // Each case holds the arguments as passed, the environment folder, whether a back office is
    // found, the expected database path, the server part and the error text. An empty QString
    // stands for "none" in every field.
    struct Caso { QStringList args; QString ambiente; bool achou; QString banco; QString servidor; QString erro; };
    const Caso casos[] = {
        {{raiz}, {}, true, raiz + QStringLiteral("/Sistemas/RETAGUARDA.FDB"), {}, {}},
        {{d.filePath(QStringLiteral("K"))}, {}, false, {}, {},
         QStringLiteral("Não foi encontrado o diretório ") + d.filePath(QStringLiteral("K")) + QStringLiteral(" especificado no Atalho")},
        {{QStringLiteral("servidor:/dados/retaguarda")}, {}, true, QStringLiteral("/dados/retaguarda/Sistemas/RETAGUARDA.FDB"),
         QStringLiteral("servidor"), {}},
        {{QStringLiteral("10.0.0.5:/srv/RETAGUARDA.FDB")}, {}, true, QStringLiteral("/srv/RETAGUARDA.FDB"), QStringLiteral("10.0.0.5"), {}},
        // A server on another port: Firebird's "host/port:path".
        {{QStringLiteral("127.0.0.1/3051:/srv/retaguarda")}, {}, true, QStringLiteral("/srv/retaguarda/Sistemas/RETAGUARDA.FDB"),
         QStringLiteral("127.0.0.1/3051"), {}},
        {{}, raiz, true, raiz + QStringLiteral("/Sistemas/RETAGUARDA.FDB"), {}, {}},
        {{}, {}, true, prog + QStringLiteral("retaguarda/Sistemas/RETAGUARDA.FDB"), {}, {}},
        {{}, d.filePath(QStringLiteral("nada")), false, {}, {},
         QStringLiteral("Não foi encontrado o diretório ") + d.filePath(QStringLiteral("nada")) + QLatin1Char('/')},
    };
    for (const Caso& c : casos) {
        // With no argument the environment folder is used. With neither, the program folder's
        // retaguarda subfolder is used, which is why prog is passed on every call.
        const ResolucaoRetaguarda r = resolveRetaguarda(c.args, c.ambiente, prog);
        // Only this expectation streams the arguments, so it is the one that identifies which case
        // failed.
        EXPECT_EQ(r.encontrada, c.achou) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.local.banco, c.banco);
        EXPECT_EQ(r.local.servidor, c.servidor);
        EXPECT_EQ(r.mensagemErro, c.erro);
    }
}

TEST(RetaguardaNidral, SemRetaguardaMostraOErroENaoAbre)
{
    QTemporaryDir d;
    // Message calls are recorded instead of shown while this object lives, so the test can read
    // them back from TMensagens::chamadas().
    TRoteiroMensagens roteiro;
    // The data module is built from the same argument list the program would get. "K" does not
    // exist under the temporary folder, so resolution fails before any session opens.
    TDM_BDE dm(QStringList{d.filePath(QStringLiteral("K"))});
    EXPECT_FALSE(dm.sessaoAberta());
    // The size is asserted, not just expected, so that first() below is never called on an empty
    // list.
    ASSERT_EQ(TMensagens::chamadas().size(), 1);
    EXPECT_EQ(TMensagens::chamadas().first().tipo, MsErro);
    EXPECT_TRUE(TMensagens::chamadas().first().texto.endsWith(QStringLiteral("K especificado no Atalho")));
}

// Column count, first and last column of tables in use, as the back office lays them out.
TEST(RetaguardaNidral, CriarPelaLinhaDeComandoERecusarSegundaVez)
{
    QTemporaryDir d;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child process runs with NIDRAL_HOME set to the temporary folder. The same environment is
    // reused for the second run below.
    env.insert(QStringLiteral("NIDRAL_HOME"), d.path());
    p.setProcessEnvironment(env);
    // --demo also loads the demo content, which the fixture row checked at the end of the block
    // depends on.
    p.start(QStringLiteral(NIDRAL_EXECUTAVEL), {QStringLiteral("--criar-retaguarda"), d.path(), QStringLiteral("--demo")});
    // Creating the whole schema can be slow, hence the 120-second limit. On a non-zero exit, the
    // child's standard error is printed.
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    FbParametros fp;
    // The database is opened directly, without a data module, through the same bancoDaRaiz path
    // rule the fixture uses.
    fp.banco = bancoDaRaiz(d.path());
    fp.senha = QStringLiteral("masterkey");
    {
        // The block, together with fechar() at its end, releases this connection before the second
        // process is started against the same folder.
        FbConexao con(QStringLiteral("verifica"));
        ASSERT_TRUE(con.abrir(fp));
        QSqlQuery q(con.db());
        // Counts the columns of each user table (system flag 0). TRIM is needed because catalogue
        // names are stored blank-padded, and untrimmed names would never match the map keys below.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "SELECT TRIM(R.RDB$RELATION_NAME), COUNT(*) FROM RDB$RELATIONS R JOIN RDB$RELATION_FIELDS F "
            "ON F.RDB$RELATION_NAME = R.RDB$RELATION_NAME WHERE R.RDB$SYSTEM_FLAG = 0 GROUP BY 1")));
        QMap<QString, int> colunas;
        while (q.next()) colunas.insert(q.value(0).toString(), q.value(1).toInt());
        // Releases the result set before the same connection runs the per-table queries.
        q.finish();
        EXPECT_EQ(colunas.size(), 55);   // the 54 tables and the installation table
        // The catalogue's columns come first, in their order; the columns the loading and
        // posting also use are appended after them.
        struct Tab { const char* nome; int listadas; const char* primeira; const char* ultimaListada; int n; const char* ultima; };
        // listadas is how many catalogue columns lead the table, primeira and ultimaListada are
        // the first and last of them, n is the full count and ultima is the last column overall.
        // Example: EST_NOTAEC has 65 listed columns ending in "Flag" and 72 in all ending in
        // "Cod_Mun_Destino", so 7 are appended. For CAD_CFO, 3 equals 3, so nothing is appended.
        const Tab tabs[] = {
            {"CAD_CFO", 3, "Codigo Fiscal de Operacao", "Estrutura_CFOP", 3, "Estrutura_CFOP"},
            {"CAD_DESTINAT", 68, "Codigo", "Descricao FP Cliente", 69, "NIRE"},
            {"COR_CONTA", 27, "Codigo da Conta", "Codigo Plano_Conta SDI", 27, "Codigo Plano_Conta SDI"},
            {"EST_NOTAEC", 65, "Numero do Lancamento", "Flag", 72, "Cod_Mun_Destino"},
            {"EST_INEC", 65, "Numero do Lancamento", "Flag", 70, "Inf_Rateios_Itens"},
            {"EST_NOTAEI", 78, "Numero do Lancamento", "VALOR DIF_ALIQ_ICMS", 80, "ICMS_CredSN_Valor"},
            {"EST_INEI", 76, "Numero do Lancamento", "Valor OutDesp Total", 80, "ICMS_CredSN_Valor"},
            {"EST_ITEN_COM", 13, "Edita Descricao do Item", "Producao Esgotada", 15, "CEST"},
            {"VEN_FATURAC", 118, "Numero da OF", "Valor BCISSQN", 118, "Valor BCISSQN"},
            {"VEN_NOTAC", 105, "Codigo da Empresa", "Numero DAV_PreVenda", 106, "Valor Frete Cotado"},
            {"EST_P_ENTRA", 21, "Codigo_Empresa", "Data_Transferencia", 21, "Data_Transferencia"},
            {"VEN_TBPRITE", 10, "Codigo da Tabela", "Valor_Base", 10, "Valor_Base"},
        };
        for (const Tab& t : tabs) {
            // QMap::value gives 0 for a table that is absent, so a missing table fails this
            // comparison instead of crashing.
            EXPECT_EQ(colunas.value(QString::fromLatin1(t.nome)), t.n) << t.nome;
            QSqlQuery c(con.db());
            // Column names in stored position order, so index k is the table's (k+1)-th column.
            c.prepare(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION"));
            c.addBindValue(QString::fromLatin1(t.nome));
            ASSERT_TRUE(c.exec());
            QStringList nomes;
            while (c.next()) nomes << c.value(0).toString();
            // Asserting the size first keeps first() and at(listadas - 1) within range when the
            // table is shorter than expected.
            ASSERT_GE(nomes.size(), t.listadas) << t.nome;
            EXPECT_EQ(nomes.first(), QString::fromLatin1(t.primeira)) << t.nome;
            // Zero-based, so listadas - 1 is the last catalogue column. For CAD_DESTINAT that is
            // index 67, "Descricao FP Cliente".
            EXPECT_EQ(nomes.at(t.listadas - 1), QString::fromLatin1(t.ultimaListada)) << t.nome;
            EXPECT_EQ(nomes.last(), QString::fromLatin1(t.ultima)) << t.nome;
        }
        // Type code and scale are compared exactly as the catalogue stores them for the column's
        // domain.
        struct Tipo { const char* tabela; const char* coluna; int tipo; int escala; };
        const Tipo tipos[] = {
            {"EST_NOTAEC", "Data de Emissao", 12, 0}, {"EST_NOTAEC", "Valor ICMS", 16, -4}, {"EST_NOTAEC", "CGC", 37, 0},
            {"EST_NOTAEI", "Sequencia do Lancamento", 8, 0}, {"CAD_CIDADES", "Codigo_Cidade", 16, -4}, {"CAD_CIDADES", "Codigo_UF", 8, 0},
        };
        for (const Tipo& t : tipos) {
            QSqlQuery c(con.db());
            // A column's type and scale are held on its domain in RDB$FIELDS, reached through
            // RDB$FIELD_SOURCE.
            c.prepare(QStringLiteral("SELECT F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                     "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?"));
            c.addBindValue(QString::fromLatin1(t.tabela));
            c.addBindValue(QString::fromLatin1(t.coluna));
            // A column that does not exist returns no row, so c.next() fails here with the column
            // named.
            ASSERT_TRUE(c.exec() && c.next()) << t.coluna;
            EXPECT_EQ(c.value(0).toInt(), t.tipo) << t.tabela << "." << t.coluna;
            EXPECT_EQ(c.value(1).toInt(), t.escala) << t.tabela << "." << t.coluna;
        }
        // The columns the loading searches once per item or per document lead an
        // index; without one a 990-item note against a large supplier-product
        // register scans the whole table per item.
        const std::pair<const char*, const char*> indexadas[] = {
            {"EST_FORNPROD", "Codigo_Fornecedor"}, {"EST_NOTAEC", "Chave_Acesso_NFe"}, {"EST_INEC", "Chave_Acesso_NFe"},
            {"CAD_DESTINAT", "CGC"}, {"CAD_CIDADES", "Codigo_Cidade"},
        };
        for (const auto& [tabela, coluna] : indexadas) {
            QSqlQuery c(con.db());
            // Only segments at position 0 count, so a column that appears only as a later segment
            // of an index does not satisfy the check. Any number of leading indexes greater than
            // or equal to one passes.
            c.prepare(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
                                     "I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = ? AND TRIM(S.RDB$FIELD_NAME) = ? "
                                     "AND S.RDB$FIELD_POSITION = 0"));
            c.addBindValue(QString::fromLatin1(tabela));
            c.addBindValue(QString::fromLatin1(coluna));
            ASSERT_TRUE(c.exec() && c.next()) << tabela;
            EXPECT_GE(c.value(0).toInt(), 1) << tabela << "." << coluna;
        }
        // One row per key where the posting finds a row and changes it or adds it:
        // two workstations inserting the same one at once cannot both succeed.
        const std::pair<const char*, QStringList> chaves[] = {
            {"EST_PECASSD", {QStringLiteral("Codigo da Empresa"), QStringLiteral("Codigo do Item"), QStringLiteral("Codigo da Peca"),
                             QStringLiteral("Ano Referencia"), QStringLiteral("Mes Referencia")}},
            {"EST_FORNPROD", {QStringLiteral("Codigo"), QStringLiteral("Codigo_Fornecedor")}},
            {"EST_COTACAO", {QStringLiteral("Codigo do Item"), QStringLiteral("Codigo")}},
        };
        for (const auto& [tabela, colunasChave] : chaves) {
            QSqlQuery c(con.db());
            // Each unique index of the table, as its column list.
            c.prepare(QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I JOIN "
                                     "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = ? "
                                     "AND I.RDB$UNIQUE_FLAG = 1 ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"));
            c.addBindValue(QString::fromLatin1(tabela));
            ASSERT_TRUE(c.exec()) << tabela;
            QMap<QString, QStringList> unicos;
            while (c.next()) unicos[c.value(0).toString()] << c.value(1).toString();
            EXPECT_TRUE(unicos.values().contains(colunasChave)) << tabela;
        }
        // The demo serves the loaders: a fixture's emitter and its item link are there.
        QSqlQuery f(con.db());
        // Joins the emitter to its supplier-product link by code, filtered on the emitter's CGC
        // and the supplier code the fixture uses.
        ASSERT_TRUE(f.exec(QStringLiteral("SELECT D.\"Codigo\", P.\"Codigo do Item\" FROM CAD_DESTINAT D JOIN EST_FORNPROD P "
                                          "ON P.\"Codigo\" = D.\"Codigo\" WHERE D.CGC = '34.128.745/0001-52' AND P.\"Codigo_Fornecedor\" = '1094'")));
        ASSERT_TRUE(f.next());
        // The demo's item code, stored with leading zeros to ten characters.
        EXPECT_EQ(f.value(1).toString(), QStringLiteral("0000000001"));
        f.finish();
        con.fechar();
    }

    QProcess segunda;
    segunda.setProcessEnvironment(env);
    // Same folder and environment, without --demo. The existing database must not be overwritten:
    // the exit is non-zero and standard error says "não será sobrescrita".
    segunda.start(QStringLiteral(NIDRAL_EXECUTAVEL), {QStringLiteral("--criar-retaguarda"), d.path()});
    ASSERT_TRUE(segunda.waitForFinished(60000));
    EXPECT_NE(segunda.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(segunda.readAllStandardError()).contains(QStringLiteral("não será sobrescrita")));
}

} // namespace
