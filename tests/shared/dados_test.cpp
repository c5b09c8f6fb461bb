/*
 * Tests the static TDados helpers and the free functions beside them against a temporary database
 * created for each test. The fixture first sets the process variant and makes the temporary
 * connection the TDados default, then creates a table and a generator. Quoted columns with a blank
 * and a slash in their names exercise how names are handled. Most tests check two outcomes: the
 * value returned, and whether a failure is thrown as ErroDataSet for the caller to show, shown at
 * once through TMensagens, or only kept in ultimoErro. Tests that switch the process-wide variant
 * switch it back to Orvane before they end.
 */
#include "apoio.h"
#include "aplicacaojanela.h"
#include "dados.h"
#include "dataset.h"
#include "fbconexao.h"
#include "funcoes.h"
#include "memoria.h"
#include "mensagens.h"
#include "relatorerro.h"
#include "transacao.h"
#include "variante.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class DadosTeste : public ::testing::Test {
protected:
    // The variant and the default connection are set before anything runs, because GetMax,
    // SetComando and TDados queries take their behaviour and their database from these
    // process-wide settings.
    void SetUp() override
    {
        defineVarianteProcesso(Variante::Orvane);
        TDados::defineConexaoPadrao(banco.conexao->db());
        TDados::defineEsperaTentativas(-1);
        banco.executa(QStringLiteral("CREATE TABLE VEN_PEDIDOC (ID INTEGER, NUMERO_DO_PEDIDO VARCHAR(6), "
                                     "\"Valor Total\" NUMERIC(15,2), EMISSAO DATE, OBS BLOB SUB_TYPE 1, "
                                     "\"COD/CLI-X\" SMALLINT, PRECO DOUBLE PRECISION)"));
        banco.executa(QStringLiteral("CREATE GENERATOR GEN_VEN_PEDIDOC_ID"));
    }
    // Both members are constructed before SetUp runs, so the temporary database already exists and
    // messages are already being recorded when the table is created.
    apoio::BancoTemporario banco;
    TRoteiroMensagens roteiro;
};

} // namespace

TEST_F(DadosTeste, GetMaxVazioUmEMaisUm)
{
    // An empty table gives "1". With IDs 41 and 7 the result is the maximum plus one, 42. The text
    // column holding '000041' also gives "42", so the value is compared as a number, not as text.
    EXPECT_EQ(TDados::GetMax(QStringLiteral("VEN_PEDIDOC"), QStringLiteral("ID")), QStringLiteral("1"));
    banco.executa(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO) VALUES (41, '000041')"));
    banco.executa(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO) VALUES (7, '000007')"));
    EXPECT_EQ(TDados::GetMax(QStringLiteral("VEN_PEDIDOC"), QStringLiteral("ID")), QStringLiteral("42"));
    EXPECT_EQ(TDados::GetMax(QStringLiteral("VEN_PEDIDOC"), QStringLiteral("NUMERO_DO_PEDIDO")), QStringLiteral("42"));
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());
}

TEST_F(DadosTeste, GetMaxFalhaLevantaErro)
{
    struct Caso { const char* tabela; const char* campo; };
    // A missing table and two injected names each raise ErroDataSet with the same text; ultimoErro
    // keeps the detail.
    const std::vector<Caso> casos = {
        {"NAO_EXISTE", "ID"},
        {"VEN_PEDIDOC", "ID) FROM RDB$DATABASE; --"},   // not an identifier: never reaches the database
        {"VEN_PEDIDOC; DROP TABLE VEN_PEDIDOC", "ID"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabela);
        try {
            (void)TDados::GetMax(QString::fromLatin1(c.tabela), QString::fromLatin1(c.campo));
            ADD_FAILURE() << "no error";
        } catch (const ErroDataSet& e) {
            EXPECT_EQ(e.texto(), QStringLiteral("Não foi possível realizar a pesquisa"));
        }
        EXPECT_FALSE(TDados::ultimoErro().isEmpty());
    }
    EXPECT_TRUE(TMensagens::chamadas().isEmpty()) << "the caller shows it";
    // The table still exists and is still empty, so the injected DROP never ran.
    EXPECT_EQ(TDados::GetMax(QStringLiteral("VEN_PEDIDOC"), QStringLiteral("ID")), QStringLiteral("1")); // table intact
}

TEST_F(DadosTeste, GetMaxDoImportadorAceitaColunaComBrancos)
{
    banco.executa(QStringLiteral("CREATE TABLE EST_NOTAEC (\"Numero do Lancamento\" INTEGER)"));
    banco.executa(QStringLiteral("INSERT INTO EST_NOTAEC VALUES (9)"));
    defineVarianteProcesso(Variante::Nidral);
    // Under Nidral a column name containing blanks is accepted (max 9 gives "10"), while a name
    // containing a quote is still refused.
    EXPECT_EQ(TDados::GetMax(QStringLiteral("EST_NOTAEC"), QStringLiteral("Numero do Lancamento")), QStringLiteral("10"));
    EXPECT_THROW((void)TDados::GetMax(QStringLiteral("EST_NOTAEC"), QStringLiteral("x\" FROM RDB$DATABASE --")), ErroDataSet);
    defineVarianteProcesso(Variante::Orvane);
}

TEST_F(DadosTeste, SetComandoComParametrosEFalhaSilenciosa)
{
    // Parameters are bound in order, so the apostrophe in "O'Bri" is stored exactly as given.
    EXPECT_TRUE(TDados::SetComando(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO) VALUES (?, ?)"),
                                   {5, QStringLiteral("O'Bri")}));
    QSqlQuery q(banco.conexao->db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT NUMERO_DO_PEDIDO FROM VEN_PEDIDOC WHERE ID = 5")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("O'Bri"));

    // Five attempts, nothing shown; the importer waits between attempts (the waits are
    // recorded here instead of made).
    QList<int> esperas;
    // Replaces the real wait with a recorder, so the pauses between attempts are counted without
    // slowing the test.
    TDados::defineEspera([&esperas](int ms) { esperas << ms; });
    // Orvane retries without pausing; Nidral pauses 1000 ms between its five attempts, which makes
    // four waits. Neither variant shows a message.
    for (auto [variante, esperado] : {std::pair{Variante::Orvane, QList<int>{}},
                                      std::pair{Variante::Nidral, QList<int>{1000, 1000, 1000, 1000}}}) {
        defineVarianteProcesso(variante);
        esperas.clear();
        EXPECT_FALSE(TDados::SetComando(QStringLiteral("UPDATE TABELA_QUE_NAO_EXISTE SET X = 1")));
        EXPECT_EQ(esperas, esperado);
        EXPECT_FALSE(TDados::ultimoErro().isEmpty());
    }
    // Restores the real wait and the default variant so later tests get normal behaviour.
    TDados::defineEspera({});
    defineVarianteProcesso(Variante::Orvane);
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());

    // Inside a transaction the statement is part of it.
    {
        // The Transacao leaves scope with no commit call, yet the count below is still 1 (the row
        // with ID 5). So the DELETE ran inside the transaction and was undone with it.
        Transacao t(*banco.conexao);
        EXPECT_TRUE(TDados::SetComando(QStringLiteral("DELETE FROM VEN_PEDIDOC")));
    }
    TDados conta(QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOC"));
    ASSERT_TRUE(conta.GetDados().next());
    EXPECT_EQ(conta.Qry().value(0).toInt(), 1);
}

TEST_F(DadosTeste, GetDadosAbreOuAvisa)
{
    banco.executa(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO) VALUES (1, '000001')"));
    TDados d(QStringLiteral("SELECT NUMERO_DO_PEDIDO FROM VEN_PEDIDOC WHERE ID = ?"), {1});
    QSqlQuery& q = d.GetDados();
    ASSERT_TRUE(q.isActive());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("000001"));

    // A failing query gives an inactive QSqlQuery and exactly one message. The prefix is 35
    // characters long, so a size above 36 shows that the driver's detail follows it.
    TDados ruim(QStringLiteral("SELECT * FROM NADA"));
    EXPECT_FALSE(ruim.GetDados().isActive());
    ASSERT_EQ(TMensagens::chamadas().size(), 1);
    EXPECT_TRUE(TMensagens::chamadas().at(0).texto.startsWith(QStringLiteral("Não foi possível carregar a Query\r\n")));
    EXPECT_GT(TMensagens::chamadas().at(0).texto.size(), 36);
}

TEST_F(DadosTeste, ProximoGenerator)
{
    // A step of 1 increments and returns the new value (1, then 2); a step of 0 only reads the
    // current value, 2.
    EXPECT_EQ(ProximoGenerator(QStringLiteral("GEN_VEN_PEDIDOC_ID"), 1), 1);
    EXPECT_EQ(ProximoGenerator(QStringLiteral("GEN_VEN_PEDIDOC_ID"), 1), 2);
    EXPECT_EQ(ProximoGenerator(QStringLiteral("GEN_VEN_PEDIDOC_ID"), 0), 2);
    // An unknown name and an injected name both throw with text naming the generator, and nothing
    // is shown.
    for (const char* nome : {"GEN_NAO_EXISTE", "GEN_X,1) FROM RDB$DATABASE --"}) {
        SCOPED_TRACE(nome);
        try {
            (void)ProximoGenerator(QString::fromLatin1(nome), 1);
            ADD_FAILURE() << "no error";
        } catch (const ErroDataSet& e) {
            EXPECT_EQ(e.texto(), QStringLiteral("Generator ") + QString::fromLatin1(nome) + QStringLiteral(" não esiste"));
        }
    }
    EXPECT_TRUE(TMensagens::chamadas().isEmpty()) << "the caller shows it";
}

TEST_F(DadosTeste, ErroRecusadoPelaGradeOuCampoApareceComoMensagem)
{
    // The reporter turns each relataErro call into one MsErro message with the same text.
    InstalaRelatorMensagens();   // as the programs' application does
    relataErro(QStringLiteral("'12a' não é um número inteiro válido para o campo QUANTIDADE"));
    defineRelatorErro({});
    ASSERT_EQ(TMensagens::chamadas().size(), 1);
    EXPECT_EQ(TMensagens::chamadas().at(0).tipo, MsErro);
    EXPECT_EQ(TMensagens::chamadas().at(0).texto, QStringLiteral("'12a' não é um número inteiro válido para o campo QUANTIDADE"));
}

TEST_F(DadosTeste, CopiaParaMemoriaCamposPorColunaEDados)
{
    // The first row fills every column; the second leaves the date, blob, smallint and double
    // null, to check that nulls survive the copy.
    banco.executa(QStringLiteral("INSERT INTO VEN_PEDIDOC VALUES (1, '000001', 10.50, '2024-05-01', 'obs', 3, 1.25)"));
    banco.executa(QStringLiteral("INSERT INTO VEN_PEDIDOC VALUES (2, '000002', 20.00, NULL, NULL, NULL, NULL)"));
    TDados d(QStringLiteral("SELECT ID, NUMERO_DO_PEDIDO, \"Valor Total\", EMISSAO, OBS, \"COD/CLI-X\", PRECO "
                            "FROM VEN_PEDIDOC ORDER BY ID"));
    QSqlQuery& q = d.GetDados();
    ASSERT_TRUE(q.isActive());
    // Blanks, slashes and hyphens in column names become underscores ("Valor Total" to
    // Valor_Total, "COD/CLI-X" to COD_CLI_X), and the label matches the field name. The double
    // column gets the format "0,00", and integer and date columns get matching field types.
    auto tabela = CopiaParaMemoria(q, true, true);
    ASSERT_TRUE(tabela);
    EXPECT_TRUE(tabela->hasField(QStringLiteral("Valor_Total")));
    EXPECT_TRUE(tabela->hasField(QStringLiteral("COD_CLI_X")));
    EXPECT_EQ(tabela->field(tabela->fieldIndex(QStringLiteral("Valor_Total"))).rotulo, QStringLiteral("Valor_Total"));
    EXPECT_EQ(tabela->field(tabela->fieldIndex(QStringLiteral("PRECO"))).formato, QStringLiteral("0,00"));
    EXPECT_EQ(tabela->field(tabela->fieldIndex(QStringLiteral("ID"))).tipo, TipoCampo::Inteiro);
    EXPECT_EQ(tabela->field(tabela->fieldIndex(QStringLiteral("EMISSAO"))).tipo, TipoCampo::Data);
    ASSERT_EQ(tabela->recordCount(), 2);
    tabela->first();
    EXPECT_EQ(tabela->asString(QStringLiteral("NUMERO_DO_PEDIDO")), QStringLiteral("000001"));
    EXPECT_DOUBLE_EQ(tabela->asFloat(QStringLiteral("Valor_Total")), 10.5);
    EXPECT_EQ(tabela->asDate(QStringLiteral("EMISSAO")), QDate(2024, 5, 1));
    EXPECT_EQ(tabela->asInteger(QStringLiteral("COD_CLI_X")), 3);
    EXPECT_DOUBLE_EQ(tabela->asFloat(QStringLiteral("PRECO")), 1.25);
    tabela->next();
    EXPECT_EQ(tabela->asInteger(QStringLiteral("ID")), 2);
    EXPECT_TRUE(tabela->isNull(QStringLiteral("EMISSAO")));
    // Copying reads the source query to its end, leaving it past the last row.
    EXPECT_FALSE(q.isValid()); // left after the last row

    // structure only, as the import uses it ("WHERE (1=2)")
    TDados vazio(QStringLiteral("SELECT VEN_PEDIDOC.* FROM VEN_PEDIDOC WHERE (1=2)"));
    // With false as the third argument only the fields are copied. The result is an open dataset
    // with no rows and at least six of the seven columns.
    auto estrutura = CopiaParaMemoria(vazio.GetDados(), true, false);
    EXPECT_TRUE(estrutura->active());
    EXPECT_EQ(estrutura->recordCount(), 0);
    EXPECT_GE(estrutura->fieldCount(), 6);

    // LiberaMemoria takes the pointer by reference and sets it to null, so calling it again on the
    // null pointer does nothing.
    LiberaMemoria(tabela);
    EXPECT_EQ(tabela, nullptr);
    LiberaMemoria(tabela); // nothing when there is none
}
