/*
 * Checks the import of head-office table files into local tables. The ImportacaoBanco fixture
 * gives each test a fresh temporary database with a reduced schema and a "matriz" folder. A test
 * writes semicolon-separated TABLE.txt files there, lists them with listaArquivos, runs the list
 * through an Importador and reads the tables back as "a|b|c" strings. The cases cover how each
 * column type is converted, the company check by CNPJ, which rows each table's import replaces or
 * keeps, the move of locally created customers to head-office codes, per-table undo on failure,
 * repeated imports, and imports inside the caller's transaction.
 */
#include "apoio.h"
#include "saidamemoria.h"
#include "fbconexao.h"
#include "importacao.h"
#include "transacao.h"

#include <QDate>
#include <QDir>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>
#include <QFile>
#include <gtest/gtest.h>

using namespace importacao;

// Declared in the namespace QString lives in, so GoogleTest finds it by argument-dependent lookup
// and prints a QString as quoted text in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Local tables as small as the rules need; the column order is what the
// files follow (ID first, left out of the files).
const char* const kEsquema[] = {
    "CREATE TABLE CAD_CIDADES (ID INTEGER, CIDADE VARCHAR(30), UF VARCHAR(2))",
    "CREATE TABLE CAD_DESTINAT (ID INTEGER, CODIGO VARCHAR(4), TIPO VARCHAR(1), RAZAO_SOCIAL VARCHAR(40), "
    "CGC VARCHAR(18), TELEX VARCHAR(10))",
    "CREATE TABLE CAD_DESTAUT (ID INTEGER, CODIGO VARCHAR(4), NOME VARCHAR(40))",
    "CREATE TABLE CAD_DESTINFO (ID INTEGER, CODIGO VARCHAR(4), PAI_SOCIO VARCHAR(40))",
    "CREATE TABLE CAD_DESTMSG (ID INTEGER, CODIGO VARCHAR(4), OBSERVACOES VARCHAR(100))",
    "CREATE TABLE CAD_DESTOBS (ID INTEGER, CODIGO VARCHAR(4), OBSERVACOES VARCHAR(100))",
    "CREATE TABLE CAD_END_COB (ID INTEGER, CODIGO VARCHAR(4), ENDERECO_DE_ENTREGA VARCHAR(40))",
    "CREATE TABLE CAD_FICHACLI (ID INTEGER, CODIGO VARCHAR(4), LIMITE_DE_CREDITO DOUBLE PRECISION)",
    "CREATE TABLE CHE_CHEQUEC (ID INTEGER, NUMERO_DO_LANCAMENTO VARCHAR(6), CODIGO VARCHAR(4))",
    "CREATE TABLE CHE_CHEQUEI (ID INTEGER, NUMERO_DO_LANCAMENTO VARCHAR(6), VALOR DOUBLE PRECISION)",
    "CREATE TABLE REC_DUPLIC (ID INTEGER, NUMERO_DO_LANCAMENTO VARCHAR(6), CODIGO_DO_DESTINATARIO VARCHAR(4), "
    "VALOR_DO_DOCUMENTO DOUBLE PRECISION)",
    "CREATE TABLE VEN_PEDIDOC (ID INTEGER, NUMERO_DO_PEDIDO VARCHAR(6), CODIGO VARCHAR(4), "
    "SITUACAO_DO_PEDIDO VARCHAR(10))",
    "CREATE TABLE VEN_PEDIDOG (ID INTEGER, NUMERO_DO_PEDIDO VARCHAR(6), ITEM_DO_PEDIDO INTEGER, "
    "CODIGO_DO_ITEM VARCHAR(10))",
    "CREATE TABLE VEN_TBPRCAB (ID INTEGER, CODIGO_DA_TABELA VARCHAR(5), DESCRICAO_DA_TABELA VARCHAR(30))",
    "CREATE TABLE VEN_TBPRITE (ID INTEGER NOT NULL, CODIGO_DA_TABELA VARCHAR(5), CODIGO_DO_ITEM VARCHAR(10), "
    "DESCRICAO_DO_ITEM VARCHAR(10), PRECO_UNITARIO DOUBLE PRECISION, DATA_ULTIMO_REAJUSTE DATE, "
    "QTD INTEGER, CONSTRAINT PK_VEN_TBPRITE PRIMARY KEY (ID))",
    "CREATE GENERATOR GEN_VEN_TBPRITE_ID",
    "CREATE TABLE EST_CORES (ID INTEGER, CODIGO_DA_COR_TECIDO VARCHAR(4), DESCRICAO_DA_COR_TECIDO VARCHAR(20))",
    "CREATE UNIQUE INDEX UQ_EST_CORES ON EST_CORES (CODIGO_DA_COR_TECIDO)",
    "CREATE TABLE EST_MARCAS (ID INTEGER, CODIGO_DA_MARCA VARCHAR(3), DESCRICAO_DA_MARCA VARCHAR(20))",
};

// GoogleTest builds a new instance for every TEST_F, so no rows or files pass from one test to the
// next, while the rounds of a loop inside one test share them.
class ImportacaoBanco : public ::testing::Test {
protected:
    apoio::BancoTemporario banco;
    // The folder every file of the test is written to; lista() reads only this folder.
    QString pasta;

    void SetUp() override
    {
        // The statements run in the array's order, so the unique index on EST_CORES comes after
        // its table exists.
        for (const char* s : kEsquema) banco.executa(QString::fromLatin1(s));
        pasta = banco.pasta.filePath(QStringLiteral("matriz"));
        QDir().mkpath(pasta);
    }

    void arquivo(const QString& tabela, const QByteArray& texto)
    {
        // The file name picks the target table: "EST_MARCAS" is written as EST_MARCAS.txt and
        // imported into EST_MARCAS. The bytes go to disk unchanged, line endings included.
        apoio::gravaArquivo(pasta + QLatin1Char('/') + tabela + QStringLiteral(".txt"), texto);
    }

    std::vector<ArquivoEncontrado> lista()
    {
        // An empty CNPJ lists with no company to match against; the listing test shows this gives
        // Ok even with no CAD_EMPRESAS.txt. Only the files are returned, not the listing's
        // situation.
        return listaArquivos(pasta, QString()).arquivos;
    }

    // A new Importador is built over the folder's current files on every call. The two titles open
    // and close the output, as the error test's first and second-to-last lines show.
    ResumoImportacao importaTudo(SaidaMemoria* saida = nullptr)
    {
        Importador imp(*banco.conexao);
        imp.setSaida(saida);
        return imp.importa(lista(), QStringLiteral("Importação"), QStringLiteral("Importação concluída"));
    }

    // Rows of a query as "a|b|c" texts (nulls as "<null>").
    QStringList linhas(const QString& sql)
    {
        QStringList r;
        QSqlQuery q(banco.conexao->db());
        // A failing query marks the test as failed and returns an empty list, so the caller's
        // comparison fails too while the test goes on.
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return r;
        }
        while (q.next()) {
            QStringList v;
            // Nulls print as "<null>", so an empty string and a missing value stay distinct.
            for (int i = 0; i < q.record().count(); ++i)
                v << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            r << v.join(QLatin1Char('|'));
        }
        return r;
    }
};

} // namespace

// Table name and padding take 14 columns before "Qtd.:". The count is zero-filled to 5 digits, and
// longer counts are not cut. Milliseconds become hh:mm:ss by truncation: 3723999 ms is 3723 s,
// that is 1 h 2 min 3 s, so 01:02:03.
TEST(LinhaDoLog, ImportadoComTabelaQuantidadeETempo)
{
    struct Caso { QString tabela; int qtd; qint64 ms; QString esperado; };
    const std::vector<Caso> casos = {
        {"CAD_CIDADES", 3, 0, "Importado - CAD_CIDADES   Qtd.: 00003 Tempo: 00:00:00"},
        {"VEN_TBPRITE", 123456, 3723999, "Importado - VEN_TBPRITE   Qtd.: 123456 Tempo: 01:02:03"},
        {"CAD_SYSTABLE", 1, 59000, "Importado - CAD_SYSTABLE  Qtd.: 00001 Tempo: 00:00:59"},
    };
    for (const auto& c : casos) EXPECT_EQ(linhaImportado(c.tabela, c.qtd, c.ms), c.esperado);
}

TEST_F(ImportacaoBanco, CadaTipoDeColunaGravadoComoSeuTipo)
{
    // The first row's seventh value is dropped. The over-long description is cut to VARCHAR(10) as
    // "DESCRICAO ". A quoted value keeps its semicolon and turns doubled quotes into one. CRLF
    // endings are read like LF.
    arquivo("VEN_TBPRITE",
            "001;0000000001;DESCRICAO LONGA DEMAIS;1990;15/03/2024;7;ignorado\r\n"
            "001;0000000002;CURTA;19.90;;;\r\n"
            "001;0000000003;\"A;B \"\"C\"\"\";1234.5;01/01/2000;-2\r\n");
    const ResumoImportacao r = importaTudo();
    EXPECT_EQ(r.importadas, 1);
    EXPECT_EQ(r.falhas, 0);
    // Prices lose their point and are divided by 100: 1990 and 19.90 both give 19.9, and 1234.5
    // gives 123.45. Dates go from dd/mm/yyyy to ISO and empty values become null. The IDs the file
    // leaves out come as 1, 2, 3 in file order.
    EXPECT_EQ(linhas("SELECT ID, CODIGO_DO_ITEM, DESCRICAO_DO_ITEM, PRECO_UNITARIO, DATA_ULTIMO_REAJUSTE, QTD "
                     "FROM VEN_TBPRITE ORDER BY CODIGO_DO_ITEM"),
              (QStringList{"1|0000000001|DESCRICAO |19.9|2024-03-15|7",
                           "2|0000000002|CURTA|19.9|<null>|<null>",
                           "3|0000000003|A;B \"C\"|123.45|2000-01-01|-2"}));
}

TEST_F(ImportacaoBanco, ListagemConfereEmpresaEIgnoraArquivosDesconhecidos)
{
    arquivo("EST_MARCAS", "001;MARCA\n002;OUTRA\n");
    arquivo("CAD_CIDADES", "SAO PAULO;SP\n");
    arquivo("LOG000123", "000123\n");
    arquivo("PCTNS0001", "pedido\n");
    // LOG000123 and PCTNS0001 are not named after a known table, so they never appear. When a CNPJ
    // is given, CAD_EMPRESAS.txt must exist and carry it. The match ignores the mask and letter
    // case but not the letters, so MT… does not pass for XT… with the same digits. A match lists
    // CAD_EMPRESAS itself as a third file.
    struct Caso { const char* nome; QByteArray empresas; QString cnpj; SituacaoListagem situacao; size_t n; };
    const std::vector<Caso> casos = {
        {"sem CNPJ na empresa", "", "", SituacaoListagem::Ok, 2},
        {"CNPJ presente com máscara", "0001;MODAS;12.345.678/0001-95\n", "12345678000195", SituacaoListagem::Ok, 3},
        {"CNPJ de outra empresa", "0001;MODAS;12.345.678/0001-95\n", "98.765.432/0001-10",
         SituacaoListagem::OutraEmpresa, 0},
        {"CNPJ com letras presente", "0001;MODAS;XT.9CD.VWJ/0001-72\n", "xt9cdvwj000172", SituacaoListagem::Ok, 3},
        {"CNPJ com letras de outra empresa com os mesmos dígitos", "0001;MODAS;XT.9CD.VWJ/0001-72\n",
         "MT.9CD.VWJ/0001-72", SituacaoListagem::OutraEmpresa, 0},
        {"CAD_EMPRESAS ausente", "", "12.345.678/0001-95", SituacaoListagem::ErroLeitura, 0},
    };
    for (const auto& c : casos) {
        // Removed each round, so a case without a company file finds none left over from the case
        // before.
        QFile::remove(pasta + QStringLiteral("/CAD_EMPRESAS.txt"));
        if (!c.empresas.isEmpty()) arquivo("CAD_EMPRESAS", c.empresas);
        const Listagem l = listaArquivos(pasta, c.cnpj);
        EXPECT_EQ(l.situacao, c.situacao) << c.nome;
        EXPECT_EQ(l.arquivos.size(), c.n) << c.nome;
    }
    // Without a CNPJ the listing holds the two table files, with CAD_CIDADES first and id 0.
    // EST_MARCAS counts its 2 lines as 2 records.
    const Listagem l = listaArquivos(pasta, QString());
    ASSERT_EQ(l.arquivos.size(), 2u);
    EXPECT_EQ(l.arquivos[0].tabela, QStringLiteral("CAD_CIDADES"));
    EXPECT_EQ(l.arquivos[0].id, 0);
    EXPECT_EQ(l.arquivos[1].tabela, QStringLiteral("EST_MARCAS"));
    EXPECT_EQ(l.arquivos[1].registros, 2);
    // The folder "vazia" is never created, and a missing folder lists as SemArquivos.
    EXPECT_EQ(listaArquivos(banco.pasta.filePath("vazia"), QString()).situacao, SituacaoListagem::SemArquivos);
}

TEST_F(ImportacaoBanco, CidadesComMesmaQuantidadeNaoSaoImportadas)
{
    banco.executa("INSERT INTO CAD_CIDADES VALUES (1, 'CAMPINAS', 'SP')");
    banco.executa("INSERT INTO CAD_CIDADES VALUES (2, 'SANTOS', 'SP')");
    // Cities are imported only when the file's row count differs from the table's. Two rows
    // against two leave CAMPINAS and SANTOS and count one ignored file, while three rows replace
    // the whole table. Both rounds share the database, so the second still starts from the two
    // original cities.
    struct Caso { QByteArray arquivo; int ignoradas; QStringList cidades; };
    const std::vector<Caso> casos = {
        {"CURITIBA;PR\nLONDRINA;PR\n", 1, {"CAMPINAS", "SANTOS"}},
        {"CURITIBA;PR\nLONDRINA;PR\nMARINGA;PR\n", 0, {"CURITIBA", "LONDRINA", "MARINGA"}},
    };
    for (const auto& c : casos) {
        arquivo("CAD_CIDADES", c.arquivo);
        const ResumoImportacao r = importaTudo();
        EXPECT_EQ(r.ignoradas, c.ignoradas);
        EXPECT_EQ(linhas("SELECT CIDADE FROM CAD_CIDADES ORDER BY CIDADE"), c.cidades);
    }
}

TEST_F(ImportacaoBanco, TabelasDePrecoSubstituidasSoParaOsCodigosDoArquivo)
{
    banco.executa("INSERT INTO VEN_TBPRCAB VALUES (1, '001', 'VAREJO')");
    banco.executa("INSERT INTO VEN_TBPRCAB VALUES (2, '002', 'ATACADO')");
    // Negative IDs cannot clash under the primary key with the 1, 2, … that imported rows receive.
    banco.executa("INSERT INTO VEN_TBPRITE VALUES (-1, '001', 'A', 'ANTIGO', 1, NULL, NULL)");
    banco.executa("INSERT INTO VEN_TBPRITE VALUES (-2, '002', 'A', 'ATACADO', 2, NULL, NULL)");
    arquivo("VEN_TBPRCAB", "001;VAREJO 2024\n");
    arquivo("VEN_TBPRITE", "001;A;NOVO;150;;\n001;B;NOVO B;250;;\n");
    // Only table 001 appears in the files, so its header and its items are replaced while 002's
    // stay. Prices come in hundredths, so 150 is stored as 1.5.
    EXPECT_EQ(importaTudo().importadas, 2);
    EXPECT_EQ(linhas("SELECT CODIGO_DA_TABELA, DESCRICAO_DA_TABELA FROM VEN_TBPRCAB ORDER BY 1"),
              (QStringList{"001|VAREJO 2024", "002|ATACADO"}));
    EXPECT_EQ(linhas("SELECT CODIGO_DA_TABELA, CODIGO_DO_ITEM, PRECO_UNITARIO FROM VEN_TBPRITE ORDER BY 1, 2"),
              (QStringList{"001|A|1.5", "001|B|2.5", "002|A|2"}));
}

TEST_F(ImportacaoBanco, PedidosSubstituidosSoOsDoArquivoEOsLocaisFicam)
{
    banco.executa("INSERT INTO VEN_PEDIDOC VALUES (1, '000100', '0001', 'ABERTO')");
    banco.executa("INSERT INTO VEN_PEDIDOC VALUES (2, '000101', 'Z999', 'ABERTO')");
    banco.executa("INSERT INTO VEN_PEDIDOG VALUES (1, '000100', 1, 'ITEM-A')");
    banco.executa("INSERT INTO VEN_PEDIDOG VALUES (2, '000100', 2, 'ITEM-B')");
    banco.executa("INSERT INTO VEN_PEDIDOG VALUES (3, '000101', 1, 'ITEM-C')");
    // Order 000100 is replaced together with its items, so ITEM-B, which the file lacks, goes.
    // Order 000050 is added, and 000101, absent from the files, keeps its header and its item.
    arquivo("VEN_PEDIDOC", "000100;0001;FATURADO\n000050;0002;FATURADO\n");
    arquivo("VEN_PEDIDOG", "000100;1;ITEM-A\n000050;1;ITEM-D\n");
    EXPECT_EQ(importaTudo().importadas, 2);
    EXPECT_EQ(linhas("SELECT NUMERO_DO_PEDIDO, CODIGO, SITUACAO_DO_PEDIDO FROM VEN_PEDIDOC ORDER BY 1"),
              (QStringList{"000050|0002|FATURADO", "000100|0001|FATURADO", "000101|Z999|ABERTO"}));
    EXPECT_EQ(linhas("SELECT NUMERO_DO_PEDIDO, ITEM_DO_PEDIDO, CODIGO_DO_ITEM FROM VEN_PEDIDOG ORDER BY 1, 2"),
              (QStringList{"000050|1|ITEM-D", "000100|1|ITEM-A", "000101|1|ITEM-C"}));
}

TEST_F(ImportacaoBanco, ReconciliacaoLevaPedidosChequesETitulosAoCodigoDaMatriz)
{
    // Head-office customer of an earlier import, two customers created here,
    // and one created here with a CPF whose start is zeros.
    banco.executa("INSERT INTO CAD_DESTINAT VALUES (1, '0007', 'C', 'ANTIGO DA MATRIZ', '11.111.111/0001-11', NULL)");
    // In this data, customers created here carry TELEX 'N', while the one from an earlier
    // head-office import has it null.
    banco.executa("INSERT INTO CAD_DESTINAT VALUES (2, 'Z999', 'C', 'LOJA NOVA', '12.345.678/0001-95', 'N')");
    banco.executa("INSERT INTO CAD_DESTINAT VALUES (3, 'Z998', 'C', 'SO LOCAL', '98.765.432/0001-10', 'N')");
    banco.executa("INSERT INTO CAD_DESTINAT VALUES (4, 'Z997', 'C', 'CPF ZEROS', '000.000.012-34', 'N')");
    banco.executa("INSERT INTO VEN_PEDIDOC VALUES (1, '000001', 'Z999', 'ABERTO')");
    banco.executa("INSERT INTO VEN_PEDIDOC VALUES (2, '000002', 'Z998', 'ABERTO')");
    banco.executa("INSERT INTO CHE_CHEQUEC VALUES (1, '000010', 'Z999')");
    banco.executa("INSERT INTO CHE_CHEQUEC VALUES (2, '000011', '0007')");
    banco.executa("INSERT INTO CHE_CHEQUEI VALUES (1, '000010', 100)");
    banco.executa("INSERT INTO CHE_CHEQUEI VALUES (2, '000011', 50)");
    banco.executa("INSERT INTO REC_DUPLIC VALUES (1, '000020', 'Z999', 300)");
    banco.executa("INSERT INTO CAD_DESTOBS VALUES (1, 'Z999', 'OBS LOJA NOVA')");
    banco.executa("INSERT INTO CAD_DESTOBS VALUES (2, 'Z998', 'OBS SO LOCAL')");
    banco.executa("INSERT INTO CAD_DESTOBS VALUES (3, '0007', 'OBS ANTIGO')");

    // The head office sends LOJA NOVA back as 0100 (CNPJ without mask) and a
    // customer whose CPF starts with zeros, like Z997's.
    arquivo("CAD_DESTINAT", "0100;C;LOJA NOVA LTDA;12345678000195;N\n"
                            "0101;C;OUTRO CPF;000.000.012-34;\n");
    arquivo("CAD_DESTOBS", "0100;OBS DA MATRIZ\n");
    EXPECT_EQ(importaTudo().falhas, 0);

    // The table ends as the file's rows plus the local customers the head office did not send
    // back. Z999 matches 0100 by CNPJ with the mask ignored, so it disappears, and 0007 is gone.
    // Z997 stays even though 0101 has the same zero-led CPF. Imported rows get a null TELEX
    // although the file sends N.
    EXPECT_EQ(linhas("SELECT CODIGO, RAZAO_SOCIAL, TELEX FROM CAD_DESTINAT ORDER BY CODIGO"),
              (QStringList{"0100|LOJA NOVA LTDA|<null>", "0101|OUTRO CPF|<null>", "Z997|CPF ZEROS|N",
                           "Z998|SO LOCAL|N"}));
    // The order, cheque and title that pointed to Z999 now point to 0100, while Z998's order stays
    // under its local code.
    EXPECT_EQ(linhas("SELECT NUMERO_DO_PEDIDO, CODIGO FROM VEN_PEDIDOC ORDER BY 1"),
              (QStringList{"000001|0100", "000002|Z998"}));
    // Cheque 000011 of the former head-office customer 0007 is gone, and so is its line in
    // CHE_CHEQUEI.
    EXPECT_EQ(linhas("SELECT NUMERO_DO_LANCAMENTO, CODIGO FROM CHE_CHEQUEC"), (QStringList{"000010|0100"}));
    EXPECT_EQ(linhas("SELECT NUMERO_DO_LANCAMENTO FROM CHE_CHEQUEI"), (QStringList{"000010"}));
    EXPECT_EQ(linhas("SELECT CODIGO_DO_DESTINATARIO FROM REC_DUPLIC"), (QStringList{"0100"}));
    // The complement of a customer still local survives its table's import.
    EXPECT_EQ(linhas("SELECT CODIGO, OBSERVACOES FROM CAD_DESTOBS ORDER BY CODIGO"),
              (QStringList{"0100|OBS DA MATRIZ", "Z998|OBS SO LOCAL"}));
}

// A customer created here with a CNPJ that has letters goes to the head
// office's code of that CNPJ, never to another company whose CNPJ has the
// same digits.
TEST_F(ImportacaoBanco, ReconciliacaoPeloCnpjComLetras)
{
    // Z999's CNPJ has letters. The file holds it for 0101, and the same digits with another first
    // letter for 0100.
    banco.executa("INSERT INTO CAD_DESTINAT VALUES (1, 'Z999', 'C', 'LOJA ALFA', 'XT.9CD.VWJ/0001-72', 'N')");
    banco.executa("INSERT INTO CAD_DESTINAT VALUES (2, 'Z998', 'C', 'LOJA ZEROS', '00.000.0AB/0001-00', 'N')");
    banco.executa("INSERT INTO VEN_PEDIDOC VALUES (1, '000001', 'Z999', 'ABERTO')");
    banco.executa("INSERT INTO VEN_PEDIDOC VALUES (2, '000002', 'Z998', 'ABERTO')");
    arquivo("CAD_DESTINAT", "0100;C;OUTRA EMPRESA;MT9CDVWJ000172;N\n"
                            "0101;C;LOJA ALFA LTDA;XT9CDVWJ000172;N\n"
                            "0102;C;ZEROS NA FRENTE;00.000.0AB/0001-00;N\n");
    EXPECT_EQ(importaTudo().falhas, 0);
    // Only the exact letters match, so order 000001 goes to 0101 and not to 0100. Z998's zero-led
    // CNPJ is sent for 0102 but is not matched, so Z998 and its order stay local.
    EXPECT_EQ(linhas("SELECT NUMERO_DO_PEDIDO, CODIGO FROM VEN_PEDIDOC ORDER BY 1"),
              (QStringList{"000001|0101", "000002|Z998"}));
    EXPECT_EQ(linhas("SELECT CODIGO FROM CAD_DESTINAT ORDER BY CODIGO"), (QStringList{"0100", "0101", "0102", "Z998"}));
}

TEST_F(ImportacaoBanco, ArquivoComErroDeixaSuaTabelaIntactaEASeguinteImporta)
{
    banco.executa("INSERT INTO EST_CORES VALUES (1, '0001', 'AZUL')");
    banco.executa("INSERT INTO EST_CORES VALUES (2, '0002', 'VERDE')");
    banco.executa("INSERT INTO VEN_TBPRITE VALUES (-1, '001', 'A', 'ANTIGO', 1, NULL, NULL)");
    banco.executa("INSERT INTO EST_MARCAS VALUES (1, '001', 'ANTIGA')");
    struct Caso { const char* nome; QByteArray cores; QByteArray precos; };
    // In the first round, EST_CORES has a row with one value of two and VEN_TBPRITE a non-numeric
    // QTD. In the second round, a repeated colour code hits the unique index and 99999999999
    // exceeds INTEGER, while the over-long description is only cut. In both rounds the EST_MARCAS
    // file is good.
    const std::vector<Caso> casos = {
        // read failures: nothing is written
        {"valores de menos", "0003;PRETO\n0004\n", "001;A;X;1;;x\n"},
        // write failure on the last row: the clearing and earlier rows are undone
        {"falha do banco na última linha", "0003;PRETO\n0004;BRANCO\n0003;REPETIDA\n",
         "001;A;X;1;;1\n001;B;TEXTO LONGO CORTADO;2;;99999999999\n"},
    };
    // The rounds share the database. The first leaves both failed tables as they were, so the
    // second starts from the same rows.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        arquivo("EST_CORES", c.cores);
        arquivo("VEN_TBPRITE", c.precos);
        arquivo("EST_MARCAS", "001;NOVA\n");
        SaidaMemoria saida;
        const ResumoImportacao r = importaTudo(&saida);
        EXPECT_EQ(r.falhas, 2);
        EXPECT_EQ(r.importadas, 1);
        // Files run in listing order, so the failed tables are reported as EST_CORES, then
        // VEN_TBPRITE.
        EXPECT_EQ(r.tabelasComErro, (QStringList{"EST_CORES", "VEN_TBPRITE"}));
        EXPECT_EQ(linhas("SELECT CODIGO_DA_COR_TECIDO, DESCRICAO_DA_COR_TECIDO FROM EST_CORES ORDER BY 1"),
                  (QStringList{"0001|AZUL", "0002|VERDE"}));
        EXPECT_EQ(linhas("SELECT ID, DESCRICAO_DO_ITEM FROM VEN_TBPRITE"), (QStringList{"-1|ANTIGO"}));
        EXPECT_EQ(linhas("SELECT DESCRICAO_DA_MARCA FROM EST_MARCAS"), (QStringList{"NOVA"}));

        // At least ten lines keep the indexed reads in range. They are the header, EST_CORES's
        // four-line block (error, a non-empty detail, the unchanged-table notice, "---"),
        // EST_MARCAS's line and the start of VEN_TBPRITE's block.
        ASSERT_GE(saida.linhas.size(), 10);
        EXPECT_EQ(saida.linhas.first(), QStringLiteral("[cab] Importação"));
        EXPECT_EQ(saida.linhas[1], QStringLiteral("Erro: Arquivo EST_CORES contem erros"));
        EXPECT_FALSE(saida.linhas[2].isEmpty());
        EXPECT_EQ(saida.linhas[3], QStringLiteral("A tabela EST_CORES ficou como estava."));
        EXPECT_EQ(saida.linhas[4], QStringLiteral("---"));
        EXPECT_TRUE(saida.linhas[5].startsWith(QStringLiteral("Importado - EST_MARCAS    Qtd.: 00001 Tempo: ")));
        EXPECT_EQ(saida.linhas[6], QStringLiteral("Erro: Arquivo VEN_TBPRITE contem erros"));
        EXPECT_EQ(saida.linhas[saida.linhas.size() - 2], QStringLiteral("[cab] Importação concluída"));
        // The closing title comes second to last, and the footer carries 3 for this run's three
        // files.
        EXPECT_EQ(saida.linhas.last(), QStringLiteral("[rodape] 3"));
    }
}

TEST_F(ImportacaoBanco, SegundaImportacaoDoMesmoArquivoDaAsMesmasLinhas)
{
    arquivo("EST_MARCAS", "001;UMA\n002;DUAS\n");
    arquivo("VEN_TBPRITE", "001;A;X;100;;\n002;A;Y;200;;\n");
    // Each run gives the same counts, so an import replaces the rows it brings instead of adding
    // to them.
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_EQ(importaTudo().importadas, 2);
        EXPECT_EQ(linhas("SELECT COUNT(*) FROM EST_MARCAS"), QStringList{"2"});
        EXPECT_EQ(linhas("SELECT COUNT(*) FROM VEN_TBPRITE"), QStringList{"2"});
    }
}


// The rollback round comes first. Had the commit come first, 001 and 002 would already be stored
// and the rollback round could not show 009 coming back.
TEST_F(ImportacaoBanco, ImportacaoDentroDaUnidadeDeTrabalhoDoChamadorSoFicaComOCommitDele)
{
    banco.executa("INSERT INTO EST_MARCAS VALUES (1, '009', 'ANTIGA')");
    banco.executa("INSERT INTO EST_CORES VALUES (1, '0009', 'COR ANTIGA')");
    arquivo("EST_MARCAS", "001;NOVA\n002;OUTRA\n");
    arquivo("EST_CORES", "0001;PRETO\n0001;REPETIDA\n");   // the unique index refuses the second row
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma ? "commit do chamador" : "rollback do chamador");
        {
            // The import runs inside the caller's unit of work. EST_CORES's failure undoes only
            // that table's work, and EST_MARCAS's new rows remain visible inside the unit.
            Transacao t(*banco.conexao);
            const ResumoImportacao r = importaTudo();
            EXPECT_EQ(r.importadas, 1);
            EXPECT_EQ(r.tabelasComErro, QStringList{"EST_CORES"});
            // Inside the caller's scope: the good table in place, the failed one as it was.
            EXPECT_EQ(linhas("SELECT CODIGO_DA_MARCA FROM EST_MARCAS ORDER BY 1"), (QStringList{"001", "002"}));
            EXPECT_EQ(linhas("SELECT CODIGO_DA_COR_TECIDO FROM EST_CORES"), QStringList{"0009"});
            if (confirma) t.commit();
            else t.rollback();
        }
        // Afterwards EST_MARCAS follows the caller's choice, while EST_CORES holds 0009 either
        // way.
        EXPECT_EQ(linhas("SELECT CODIGO_DA_MARCA FROM EST_MARCAS ORDER BY 1"),
                  confirma ? (QStringList{"001", "002"}) : QStringList{"009"});
        EXPECT_EQ(linhas("SELECT CODIGO_DA_COR_TECIDO FROM EST_CORES"), QStringList{"0009"});
    }
}
