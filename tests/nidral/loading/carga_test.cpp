// Loading an NF-e into the working note, against a back office in a fresh
// database: values derived from the public samples, refusals, emitter and
// geography resolution, item matching.

#include "apoio.h"
#include "carga_nfe.h"
#include "dataset.h"
#include "impressao.h"
#include "log.h"
#include "nota_trabalho.h"
#include "referencias.h"
#include "retaguarda_teste.h"

#include <gtest/gtest.h>

using namespace nidral;
using teste::Retaguarda;

namespace {

// The sample names below are read by more than one test, so each is kept in one place;
// carregaFixture copies them into the back office folder under the same name, with ".txt" turned
// into ".xml".
const char* kAlimentos = "akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml";
const char* kSpedDa = "nfephp-org__sped-da__nfe.xml";
const char* kReforma = "akretion__nfelib__nfe_reforma_tributaria.xml";
const char* kSn102 = "Unimake__Uninfe__99999999999999999999999999999999999999999992-procNFe.xml";
const char* kServico = "Unimake__Uninfe__NF-e Servico.xml";
const char* kLocal = "nfephp-org__sped-nfe__nfe_4.00_local_01.txt";

// One NF-e load.
struct Carga : teste::CargaTeste {
    // Kept across calls, so several loads can run on one Carga, as the signature test and the
    // second-load test do with their successive carregaFixture calls.
    std::unique_ptr<CarregadorNFe> carregador;

    // Runs one import in NF-e mode and returns the loader's verdict; an empty empresa means no
    // company was given, as when the program is started without one.
    bool carrega(const QString& caminho, const QString& empresa = QString())
    {
        // A new loader, bound to the current note, references and log, is built only when
        // preparaNota reports true; otherwise the loader from the previous call is reused.
        if (preparaNota())
            carregador = std::make_unique<CarregadorNFe>(*nota, *refs, log);
        return carregador->carrega(caminho, ModoImportacao::NFe(), empresa);
    }
    bool carregaFixture(const char* nome, const QString& empresa = QString())
    {
        // The copy keeps the sample's name, except that ".txt" becomes ".xml": the refusal test
        // shows a ".txt" name is turned down before reading, so the TXT samples could not load
        // under their own name.
        QString destino = QString::fromUtf8(nome);
        if (destino.endsWith(QLatin1String(".txt")))
            destino.replace(QLatin1String(".txt"), QLatin1String(".xml"));
        // r.copia returns the path of the copy, and that path is what the loader opens.
        return carrega(r.copia(QString::fromUtf8(nome), destino), empresa);
    }
    // Moves NotaEI to the row of a document item number.
    void item(int nItem)
    {
        // ASSERT_TRUE inside a void helper returns only from the helper, so a missing item makes
        // the test fail but it goes on reading whatever row NotaEI was on.
        ASSERT_TRUE(b(NotaTrabalho::NotaEI).locate(QStringLiteral("Sequencia_do_Lancamento"), nItem));
    }
};

// Registers the emitter of kAlimentos with code 0042, its city, state and country, so that every
// lookup of that sample finds a row and the emitter's own supplier records in CasamentoDeItens are
// those filed under "0042".
void registraEmitenteAlimentos(Retaguarda& r)
{
    // The CNPJ is stored formatted, and the loader is expected to give back the same formatted
    // text in the header's CGC.
    r.insere(QStringLiteral("CAD_DESTINAT"), {{QStringLiteral("Codigo"), QStringLiteral("0042")},
                                               {QStringLiteral("CGC"), QStringLiteral("34.128.745/0001-52")},
                                               {QStringLiteral("Razao Social"), QStringLiteral("ALIMENTOS LTDA.")},
                                               {QStringLiteral("Nome Fantasia EmitDest"), QStringLiteral("ALIMENTOS")},
                                               {QStringLiteral("Cidade"), QStringLiteral("SAO JOAO DA BOA VISTA")},
                                               {QStringLiteral("UF"), QStringLiteral("SP")},
                                               {QStringLiteral("Codigo Plano_Conta"), QStringLiteral("2.1.01")}});
    // City, state and country rows are all needed: with any one missing, the loader logs it and
    // puts it in a pending buffer, as the second block of EmitenteEGeografia shows.
    r.insere(QStringLiteral("CAD_CIDADES"), {{QStringLiteral("Cidade"), QStringLiteral("SAO JOAO DA BOA VISTA")},
                                              {QStringLiteral("UF"), QStringLiteral("SP")},
                                              {QStringLiteral("Codigo_Cidade"), 3549102},
                                              {QStringLiteral("Codigo_Pais"), 1058},
                                              {QStringLiteral("Pais"), QStringLiteral("BRASIL")}});
    r.insere(QStringLiteral("VEN_ESTADOS"), {{QStringLiteral("UF"), QStringLiteral("SP")}, {QStringLiteral("Codigo_UF"), 35}});
    r.insere(QStringLiteral("CAD_PAISES"), {{QStringLiteral("Pais"), QStringLiteral("BRASIL")}, {QStringLiteral("Codigo_Pais"), 1058}});
}

} // namespace

// Every NF-e sample loads; the header, the payment rows and the item count
// follow from the document.
TEST(CargaNfe, TodasAsAmostrasCarregam)
{
    // numero is nullptr where the number is not checked, and vNF is -1 where the total is not
    // checked; itens and parcelas are exact row counts in NotaEI and NotaECP.
    struct Caso {
        const char* arquivo;
        const char* numero;
        const char* tipoCtr;
        int itens;
        int parcelas;
        double vNF;
    };
    // tipoCtr is compared as text: the kLocal sample expects an empty string, and the rest expect
    // a digit.
    const std::vector<Caso> casos = {
        {kAlimentos, "047649", "1", 16, 1, 879.68},
        {"akretion__nfelib__42210775277525000178550030000266631762885493-procNFe.xml", "026663", "0", 3, 0, -1},
        {"akretion__nfelib__42211275277525000178550030000276771368212013-procNFe.xml", "027677", "1", 4, 1, 19606.03},
        {"akretion__nfelib__41170706117473000150550010000463202612756525-procNFe.xml", "046320", "1", 1, 0, -1},
        {kReforma, "664350", "1", 1, 3, 164746.81},
        {"nfephp-org__sped-nfe__nfe_layout4_com_prot.xml", nullptr, "0", 1, 1, 500.00},
        {kSpedDa, nullptr, "2", 41, 7, 238643.07},
        {kServico, nullptr, "0", 1, 0, 286765.65},
        {kSn102, nullptr, "1", 1, 0, -1},
        {"Unimake__Uninfe__41180526972743000117550010001220221814026295-procNFe.xml", "122022", "0", 1, 1, -1},
        {"nfephp-org__sped-nfe__nota_4.00_sebrae.txt", "000122", "0", 1, 0, 18.08},
        {kLocal, "000502", "", 4, 1, 116.39},
        {"nfephp-org__sped-nfe__NFe_55_400_1.txt", "000002", "1", 1, 4, 0},
    };
    // Each sample gets a fresh Carga, so one sample's load cannot leave rows behind for the next.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        Carga t;
        ASSERT_TRUE(t.carregaFixture(c.arquivo)) << t.textoLog();
        // The number is compared as text, with the leading zeros shown in the table, such as
        // "047649".
        if (c.numero) {
            EXPECT_EQ(t.ec("Numero_do_Documento"), QString::fromLatin1(c.numero));
        }
        // Every sample, including the TXT ones, must fill a 44-character access key.
        EXPECT_EQ(t.ec("Chave_Acesso_NFe").size(), 44);
        EXPECT_EQ(t.ec("Tipo_CTR"), QString::fromLatin1(c.tipoCtr));
        EXPECT_EQ(t.ec("Tipo_de_Operacao"), QStringLiteral("C"));
        EXPECT_EQ(t.ec("Codigo_do_Documento"), QStringLiteral("NF-E"));
        EXPECT_TRUE(t.b(NotaTrabalho::NotaEC).asDate(QStringLiteral("Data_de_Emissao")).isValid());
        EXPECT_EQ(t.b(NotaTrabalho::NotaEI).recordCount(), c.itens);
        EXPECT_EQ(t.b(NotaTrabalho::NotaECP).recordCount(), c.parcelas);
        // Cash documents have one cash row and no installments, and back.
        EXPECT_EQ(t.b(NotaTrabalho::NotaECV).recordCount(), c.parcelas ? 0 : 1);
        // The payment type follows from the installments: with parcelas 3, as for kReforma, the
        // type is "P" and NotaECV is empty; with 0, as for kServico, it is "V" and there is one
        // NotaECV row.
        EXPECT_EQ(t.ec("Tipo_de_Pagamento"), c.parcelas ? QStringLiteral("P") : QStringLiteral("V"));
        // The 0.005 tolerance is half a cent, so the stored total must round to the document's
        // vNF.
        if (c.vNF >= 0) {
            EXPECT_NEAR(t.ecf("Valor_Nota_Fiscal"), c.vNF, 0.005);
        }
        // With no installments, the single cash row must carry the whole invoice value, so a cash
        // document's rows add up to vNF.
        if (!c.parcelas) {
            EXPECT_NEAR(t.b(NotaTrabalho::NotaECV).asFloat(QStringLiteral("Valor")), t.ecf("Valor_Nota_Fiscal"), 0.005);
        }
        EXPECT_TRUE(t.logTem(QStringLiteral("Arquivo carregado !"))) << t.textoLog();
    }
}

// Each load keeps the document's signature with the note and logs it: the
// sample that verifies green, a re-formatted one and one without signature
// in error style, and the TXT form, which carries none, "ausente".
TEST(CargaNfe, AssinaturaDoDocumentoFicaComANota)
{
    struct Caso {
        const char* arquivo;
        const char* resultado;
        const char* linha;
    };
    const std::vector<Caso> casos = {
        {"Unimake__Uninfe__41121104993269000177550010000037111010003861-procNFe.xml", "conferida",
         "|Assinatura digital: conferida - certificado de DISTRIBUIDORA INDUSTRIAL PARANAENSE LTDA EPP:04993269000177, "
         "válido de 02/10/2012 a 02/10/2013"},
        {kAlimentos, "inválida",
         "Erro   : Assinatura digital: inválida - certificado de GRINGS E FILHOS LTDA:03102452000172, válido de "
         "02/05/2018 a 02/05/2019 - o documento foi alterado depois de assinado"},
        {"akretion__nfelib__42210775277525000178550030000266631762885493-procNFe.xml", "ausente",
         "Erro   : Assinatura digital: ausente"},
        {kLocal, "ausente", "Erro   : Assinatura digital: ausente - o formato TXT não traz assinatura"},
    };
    // One Carga for all cases, so each load must replace the previous note's signature and show
    // its own result.
    Carga t;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        ASSERT_TRUE(t.carregaFixture(c.arquivo)) << t.textoLog();
        // resultado is the short word kept on the note, and linha is the full line the log must
        // hold, with the "Erro   :" prefix for every result but "conferida".
        EXPECT_EQ(t.nota->Assinatura.texto(), QString::fromUtf8(c.resultado));
        EXPECT_TRUE(t.logTem(QString::fromUtf8(c.linha))) << t.textoLog();
    }
    // The key the note is filed under comes from the authorisation, outside
    // the signed group: another key there makes the signature "inválida".
    QByteArray outraChave =
        apoio::leFixture(QStringLiteral("Unimake__Uninfe__31151202610642000138550020000080931000063693-procNFe.xml"));
    // Only the last digit of chNFe changes, and chNFe lies inside the authorisation, so the signed
    // content is untouched yet no longer matches.
    outraChave.replace("<chNFe>31151202610642000138550020000080931000063693</chNFe>",
                       "<chNFe>31151202610642000138550020000080931000063694</chNFe>");
    // r.grava writes the changed bytes into the back office folder and returns their path, which
    // is then loaded as usual.
    ASSERT_TRUE(t.carrega(t.r.grava(QStringLiteral("outra-chave.xml"), outraChave))) << t.textoLog();
    // The header is expected to take the key from the changed chNFe, not from the one inside the
    // signed content.
    EXPECT_EQ(t.ec("Chave_Acesso_NFe"), QStringLiteral("31151202610642000138550020000080931000063694"));
    EXPECT_EQ(t.nota->Assinatura.texto(), QStringLiteral("inválida"));
    EXPECT_TRUE(t.logTem(QStringLiteral(
        "a chave de acesso (31151202610642000138550020000080931000063694) não é a do documento assinado")))
        << t.textoLog();
}

TEST(CargaNfe, ParcelasEmFimDeSemanaVaoParaSegunda)
{
    // seq 0 means the installment's sequence number is not checked.
    struct Caso {
        const char* arquivo;
        int seq;
        QDate vencimento;
        QDate aPagar;
    };
    // Each date on a Saturday or Sunday moves to the next Monday: 2025-07-26, a Saturday, plus two
    // days gives 2025-07-28; 2023-12-31, a Sunday, plus one day gives 2024-01-01, crossing the
    // year.
    const std::vector<Caso> casos = {
        {kSpedDa, 0, QDate(2025, 7, 26), QDate(2025, 7, 28)},   // Saturday
        {kSpedDa, 0, QDate(2025, 8, 10), QDate(2025, 8, 11)},   // Sunday
        {kReforma, 1, QDate(2023, 12, 31), QDate(2024, 1, 1)},  // Sunday, into the next year
        {kReforma, 2, QDate(2024, 1, 10), QDate(2024, 1, 10)},  // Wednesday stays
        {kReforma, 3, QDate(2024, 1, 20), QDate(2024, 1, 22)},  // Saturday
    };
    for (const auto& c : casos) {
        // The trace is the due date, since kSpedDa and kReforma each appear more than once and a
        // file name would not tell the cases apart.
        SCOPED_TRACE(c.vencimento.toString(Qt::ISODate).toStdString());
        Carga t;
        ASSERT_TRUE(t.carregaFixture(c.arquivo)) << t.textoLog();
        DataSet& cp = t.b(NotaTrabalho::NotaECP);
        // The installment is found by its due date, so the check does not depend on the order of
        // the rows.
        ASSERT_TRUE(cp.locate(QStringLiteral("Data_de_Vencimento"), c.vencimento));
        EXPECT_EQ(cp.asDate(QStringLiteral("Data_a_Pagar")), c.aPagar);
        if (c.seq) {
            EXPECT_EQ(cp.asInteger(QStringLiteral("Sequencia_do_Lancamento")), c.seq);
        }
        EXPECT_EQ(cp.asString(QStringLiteral("Codigo_do_Documento")), QStringLiteral("NF-E"));
        // Every installment row is expected to carry the document code and a note starting with
        // "REF. NFE/".
        EXPECT_TRUE(cp.asString(QStringLiteral("Observacoes")).startsWith(QStringLiteral("REF. NFE/")));
    }
}

TEST(CargaNfe, DocumentosReferenciadosCortadosPorPosicao)
{
    Carga t;
    // Only the state row is registered, so the first referenced key can resolve its UF to "SP".
    t.r.insere(QStringLiteral("VEN_ESTADOS"), {{QStringLiteral("UF"), QStringLiteral("SP")}, {QStringLiteral("Codigo_UF"), 35}});
    ASSERT_TRUE(t.carregaFixture(kReforma)) << t.textoLog();
    DataSet& er = t.b(NotaTrabalho::NotaER);
    // kReforma references two documents, and the rows are read in order with first and next.
    ASSERT_EQ(er.recordCount(), 2);
    er.first();
    // 35250137241249000107550014231152171571688010
    EXPECT_EQ(er.asInteger(QStringLiteral("Sequencia_do_Lancamento")), 1);
    EXPECT_EQ(er.asString(QStringLiteral("Modelo_Documento")), QStringLiteral("55"));
    EXPECT_EQ(er.asString(QStringLiteral("Serie_Documento")), QStringLiteral("001"));
    EXPECT_EQ(er.asString(QStringLiteral("Numero_Documento")), QStringLiteral("423115217"));
    EXPECT_EQ(er.asDate(QStringLiteral("Data_Documento")), QDate(2025, 1, 1));
    EXPECT_EQ(er.asString(QStringLiteral("CNPJ_CPF")), QStringLiteral("37.241.249/0001-07"));
    EXPECT_EQ(er.asString(QStringLiteral("UF")), QStringLiteral("SP"));
    EXPECT_EQ(er.asString(QStringLiteral("Chave_Acesso")), QStringLiteral("35250137241249000107550014231152171571688010"));
    // The second key must still load, with its model read from its position, while the date is
    // invalid, the UF empty and "mês inválido" logged.
    er.next();
    // 2132341288828389573772914949494949417168809 9: month "34" is no month.
    EXPECT_EQ(er.asString(QStringLiteral("Modelo_Documento")), QStringLiteral("72"));
    EXPECT_FALSE(er.asDate(QStringLiteral("Data_Documento")).isValid());
    EXPECT_EQ(er.asString(QStringLiteral("UF")), QString());
    EXPECT_TRUE(t.logTem(QStringLiteral("mês inválido"))) << t.textoLog();
}

// Tax codes of the items: Simples Nacional CSOSN, normal-regime CST 10,
// ISSQN service, IPI taxed and not taxed.
TEST(CargaNfe, CodigosTributariosDosItens)
{
    {
        // Each block uses its own Carga, so the tax flags of one sample cannot carry into another.
        Carga t;
        ASSERT_TRUE(t.carregaFixture(kSn102)) << t.textoLog();
        t.item(1);
        EXPECT_EQ(t.ei("Tributacao_de_ICMS"), QStringLiteral("N"));
        EXPECT_EQ(t.ei("CSOSN"), QStringLiteral("900"));
        EXPECT_EQ(t.ei("Tipo_Tributacao"), QStringLiteral("041"));
        EXPECT_EQ(t.ei("Tributacao_de_IPI"), QStringLiteral("N"));
        EXPECT_EQ(t.ei("IPI_CST"), QStringLiteral("03"));
        EXPECT_FALSE(t.nota->FTemST);
    }
    {
        Carga t;
        ASSERT_TRUE(t.carregaFixture(kAlimentos)) << t.textoLog();
        // Counts the items marked with substitution; in this sample there must be seven, and each
        // must end its Tipo_Tributacao in "60".
        int st = 0;
        DataSet& ei = t.b(NotaTrabalho::NotaEI);
        for (ei.first(); !ei.eof(); ei.next())
            if (t.ei("Tributacao_de_ICMS") == QLatin1String("S")) {
                ++st;
                EXPECT_TRUE(t.ei("Tipo_Tributacao").endsWith(QStringLiteral("60")));
            }
        EXPECT_EQ(st, 7);
        // One item with substitution is enough to set FTemST and Recolhimento_Substituicao to "1"
        // on the header.
        EXPECT_TRUE(t.nota->FTemST);
        EXPECT_EQ(t.ec("Recolhimento_Substituicao"), QStringLiteral("1"));
        t.item(16); // IPITrib CST 50, 5 %
        EXPECT_EQ(t.ei("Tributacao_de_IPI"), QStringLiteral("D"));
        EXPECT_EQ(t.ei("IPI_CST"), QStringLiteral("00"));
        EXPECT_NEAR(t.eif("Valor_do_IPI"), 1.40, 0.005);
        EXPECT_EQ(t.ei("Tipo_Tributacao"), QStringLiteral("260")); // origin 2, CST 10 counted as 60
        t.item(10);
        EXPECT_NEAR(t.eif("Valor_Desconto_Total"), 10.64, 0.005);
        // Valor_Desconto is the header's total, 40.70, while item 10 alone carries 10.64.
        EXPECT_NEAR(t.ecf("Valor_Desconto"), 40.70, 0.005);
    }
    {
        // kServico has one service item, so the ISSQN columns are filled and NCM lookup is
        // skipped.
        Carga t;
        ASSERT_TRUE(t.carregaFixture(kServico)) << t.textoLog();
        t.item(1);
        EXPECT_EQ(t.ei("Tributacao_de_ISSQN"), QStringLiteral("D"));
        EXPECT_EQ(t.ei("Tributacao_de_ISSQN_Aux"), QStringLiteral("D"));
        EXPECT_NEAR(t.eif("ISSQN_BC"), 286765.65, 0.005);
        EXPECT_NEAR(t.eif("Valor_do_ISSQN"), 5735.31, 0.005);
        EXPECT_NEAR(t.eif("Codigo_Servico"), 1402, 0.001);
        EXPECT_NEAR(t.eif("ISSQN_Municipio"), 5300108, 0.001);
        EXPECT_NEAR(t.ecf("Valor_Servico"), 286765.65, 0.005);
        // A service is never checked for NCM.
        EXPECT_EQ(t.b(NotaTrabalho::Ncm).recordCount(), 0);
    }
}

// Hand-made documents for what no public sample has: a negative product
// total, a seven-digit number, freight mode 4, a short referenced key.
TEST(CargaNfe, CasosFeitosAMao)
{
    // The items are numbered 5 and 9, both share NCM 12345678, modFrete is 4, refNFe holds 25
    // digits instead of 44, and vProd is -100.00 on both the item and the total.
    const QByteArray xml =
        "<nfeProc><NFe><infNFe versao=\"4.00\" Id=\"NFe35240600000000000191550010012345671000000010\">"
        "<ide><cUF>35</cUF><nNF>1234567</nNF><serie>1</serie><dhEmi>2024-06-01T08:00:00-03:00</dhEmi>"
        "<NFref><refNFe>3524060000000000019155001</refNFe></NFref></ide>"
        "<emit><CNPJ>00000000000191</CNPJ><xNome>Fornecedor</xNome><enderEmit><cMun>3550308</cMun>"
        "<xMun>Sao Paulo</xMun><UF>SP</UF></enderEmit><CRT>3</CRT></emit>"
        "<det nItem=\"5\"><prod><cProd>A</cProd><cEAN>SEM GTIN</cEAN><xProd>Devolvido</xProd><NCM>12345678</NCM>"
        "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>1</qCom><vUnCom>100</vUnCom><vProd>-100.00</vProd></prod>"
        "<imposto><ICMS><ICMS00><orig>1</orig><CST>00</CST><modBC>3</modBC><vBC>0</vBC><pICMS>0</pICMS>"
        "<vICMS>0</vICMS></ICMS00></ICMS></imposto></det>"
        "<det nItem=\"9\"><prod><cProd>B</cProd><NCM>12345678</NCM><CFOP>5102</CFOP><vProd>0</vProd></prod></det>"
        "<total><ICMSTot><vProd>-100.00</vProd><vDesc>5.00</vDesc><vNF>-105.00</vNF></ICMSTot></total>"
        "<transp><modFrete>4</modFrete></transp>"
        "<cobr><dup><nDup>001</nDup><dVenc>2024-06-01</dVenc><vDup>10.00</vDup></dup></cobr>"
        "</infNFe></NFe></nfeProc>";
    Carga t;
    // The name ends in ".XML", upper case, which the loader takes as well as ".xml".
    ASSERT_TRUE(t.carrega(t.r.grava(QStringLiteral("manual.XML"), xml))) << t.textoLog();
    EXPECT_EQ(t.ec("Numero_do_Documento"), QStringLiteral("1234567"));
    // The merchandise value is expected as 100 although vProd is -100.00, while the net value
    // follows vNF, -105.00.
    EXPECT_NEAR(t.ecf("Valor_Mercadoria"), 100.0, 0.001);
    EXPECT_NEAR(t.ecf("Valor_Mercadoria_Liquido"), -105.0, 0.001);
    // With modFrete 4, Tipo_CTR is left empty.
    EXPECT_EQ(t.ec("Tipo_CTR"), QString());
    EXPECT_EQ(t.ec("Chave_Acesso_NFe"), QStringLiteral("35240600000000000191550010012345671000000010"));
    // dVenc 2024-06-01 is a Saturday, so the amount falls due on Monday, 2024-06-03.
    EXPECT_EQ(t.b(NotaTrabalho::NotaECP).asDate(QStringLiteral("Data_a_Pagar")), QDate(2024, 6, 3));
    // Item numbers need not start at 1.
    t.item(5);
    // Item 5 matches no master row and, with "SEM GTIN" in cEAN, keeps no barcode.
    EXPECT_EQ(t.ei("Tipo_do_Item"), QString()); // unmatched: cleared for the user
    EXPECT_EQ(t.ei("CD_Barras_Item_Nota"), QString());
    EXPECT_NEAR(t.eif("Preco_Total"), -100.0, 0.001);
    // Item 9 has only code, NCM, CFOP and a zero vProd, and it must still become a row that locate
    // can find.
    t.item(9);
    // The short key is kept whole, not cut.
    DataSet& er = t.b(NotaTrabalho::NotaER);
    // Cutting a 25-digit key by position would give wrong fields, so the model stays empty and the
    // log says the key is invalid.
    EXPECT_EQ(er.asString(QStringLiteral("Chave_Acesso")), QStringLiteral("3524060000000000019155001"));
    EXPECT_EQ(er.asString(QStringLiteral("Modelo_Documento")), QString());
    EXPECT_TRUE(t.logTem(QStringLiteral("Chave referenciada inválida")));
    // One NCM on two items: logged and queued once.
    EXPECT_EQ(t.b(NotaTrabalho::Ncm).recordCount(), 1);
    // Counting matching log lines, not just finding one, shows that the second item with the same
    // NCM adds no second line.
    EXPECT_EQ(t.log.LtLog().filter(QStringLiteral("NCM 12345678 não cadastrado no sistema")).size(), 1);
}

// Sums the loader makes itself are stored on the cent, not with the binary
// remainder of the addition.
TEST(CargaNfe, SomasDoCarregadorFicamNoCentavo)
{
    // The item has vProd 0.30, vDesc 0.10 and vICMSDeson 0.20, and the total has vNF 0.20.
    const QByteArray xml =
        "<nfeProc><NFe><infNFe versao=\"4.00\" Id=\"NFe35240600000000000191550010000000011000000010\">"
        "<ide><nNF>1</nNF><serie>1</serie><dhEmi>2024-06-03T08:00:00-03:00</dhEmi></ide>"
        "<emit><CNPJ>00000000000191</CNPJ><xNome>Fornecedor</xNome><enderEmit><cMun>3550308</cMun>"
        "<xMun>Sao Paulo</xMun><UF>SP</UF></enderEmit><CRT>3</CRT></emit>"
        "<det nItem=\"1\"><prod><cProd>A</cProd><xProd>Item</xProd><CFOP>5102</CFOP><qCom>1</qCom>"
        "<vUnCom>0.30</vUnCom><vProd>0.30</vProd><vDesc>0.10</vDesc></prod>"
        "<imposto><ICMS><ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>0.20</vICMSDeson><motDesICMS>9</motDesICMS>"
        "</ICMS40></ICMS></imposto></det>"
        "<total><ICMSTot><vProd>0.30</vProd><vDesc>0.10</vDesc><vICMSDeson>0.20</vICMSDeson><vNF>0.20</vNF>"
        "</ICMSTot></total></infNFe></NFe></nfeProc>";
    Carga t;
    ASSERT_TRUE(t.carrega(t.r.grava(QStringLiteral("centavos.XML"), xml))) << t.textoLog();
    // EXPECT_EQ, not EXPECT_NEAR, so the stored double must equal the literal exactly: adding 0.10
    // and 0.20 in binary gives 0.30000000000000004, which would fail against 0.3 unless the loader
    // rounds to the cent.
    EXPECT_EQ(t.ecf("Valor_Mercadoria_Liquido"), 0.2);
    EXPECT_EQ(t.ecf("Valor_Desconto"), 0.3);
    t.item(1);
    // The item's total discount must also be stored rounded, equal to 0.3 and not to the raw
    // binary sum.
    EXPECT_EQ(t.eif("Valor_Desconto_Total"), 0.3);
}

// The supplier's code and description reach the working columns whole, at
// the widest the layout allows.
TEST(CargaNfe, CodigoEDescricaoDoFornecedorInteiros)
{
    // 60 characters for the code and 120 for the description, each with a different last
    // character, so a value cut by even one character would no longer compare equal.
    const QString codigo = QStringLiteral("C").repeated(59) + QLatin1Char('9');
    const QString descricao = QStringLiteral("D").repeated(119) + QLatin1Char('Z');
    const QByteArray xml =
        "<nfeProc><NFe><infNFe versao=\"4.00\" Id=\"NFe35240600000000000191550010000000021000000010\">"
        "<ide><nNF>2</nNF><serie>1</serie><dhEmi>2024-06-03T08:00:00-03:00</dhEmi></ide>"
        "<emit><CNPJ>00000000000191</CNPJ><xNome>Fornecedor</xNome><enderEmit><cMun>3550308</cMun>"
        "<xMun>Sao Paulo</xMun><UF>SP</UF></enderEmit><CRT>3</CRT></emit>"
        "<det nItem=\"1\"><prod><cProd>" + codigo.toUtf8() + "</cProd><xProd>" + descricao.toUtf8()
        + "</xProd><CFOP>5102</CFOP><qCom>1</qCom><vUnCom>1.00</vUnCom><vProd>1.00</vProd></prod></det>"
          "<total><ICMSTot><vProd>1.00</vProd><vNF>1.00</vNF></ICMSTot></total></infNFe></NFe></nfeProc>";
    Carga t;
    ASSERT_TRUE(t.carrega(t.r.grava(QStringLiteral("larga.XML"), xml))) << t.textoLog();
    t.item(1);
    EXPECT_EQ(t.ei("Codigo_do_Item_Nota"), codigo);
    EXPECT_EQ(t.ei("Descricao_do_Item_Nota"), descricao);
    // The supplier code column must hold the same whole 60 characters.
    EXPECT_EQ(t.ei("Codigo_Fornecedor"), codigo);
}

TEST(CargaNfe, Recusas)
{
    // The duplicate message has three lines joined by "\r\n"; each line is searched for separately
    // below.
    const QString duplicada = QStringLiteral(
        "Arquivo não carregado\r\nNota já existe no sistema\r\nFaça a exclusão antes de importar novamente");
    struct Caso {
        const char* nome;
        // prepara builds the case's files and back office rows and returns the path to load, so
        // one loop can run every kind of refusal.
        std::function<QString(Retaguarda&)> prepara;
        QString erro;
    };
    // The key of kAlimentos, which the duplicate cases store ahead of the load.
    const QString chave = QStringLiteral("35180834128745000152550010000476491552806942");
    const std::vector<Caso> casos = {
        {"extensao txt", [](Retaguarda& r) { return r.copia(QString::fromLatin1(kAlimentos), QStringLiteral("x.txt")); },
         QStringLiteral("Arquivo inválido, não carregado !")},
        {"extensao minuscula aceita mas sem nfe",
         [](Retaguarda& r) { return r.grava(QStringLiteral("x.xml"), "<a>NFE maiusculo</a>"); },
         QStringLiteral("Arquivo não carregado ! Não é um XML de NF-e válido ! ")},
        {"ilegivel", [](Retaguarda& r) { return r.pasta.filePath(QStringLiteral("nao-existe.XML")); },
         QStringLiteral("Arquivo inválido, não carregado !")},
        {"xml quebrado", [](Retaguarda& r) { return r.grava(QStringLiteral("q.XML"), "<nfeProc><NFe><infNFe"); },
         QStringLiteral("Arquivo inválido, não carregado !")},
        {"sem itens",
         [](Retaguarda& r) {
             // A well-formed NF-e with a header and an emitter but no det, which must be turned
             // down for having no items.
             return r.grava(QStringLiteral("s.XML"), "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\"><ide><nNF>1</nNF></ide><emit><CNPJ>1</CNPJ>"
                                                      "</emit></infNFe></NFe>");
         },
         QStringLiteral("Arquivo não carregado, Nota sem Itens !")},
        {"chave em EST_NOTAEC",
         [&](Retaguarda& r) {
             // A key already in EST_NOTAEC is enough to refuse the load.
             r.insere(QStringLiteral("EST_NOTAEC"), {{QStringLiteral("Numero do Lancamento"), QStringLiteral("000001")},
                                                      {QStringLiteral("Chave_Acesso_NFe"), chave}});
             return r.copia(QString::fromLatin1(kAlimentos), QStringLiteral("d.xml"));
         },
         duplicada},
        {"chave em EST_INEC",
         [&](Retaguarda& r) {
             // The same key in EST_INEC alone also refuses it, so both tables are searched.
             r.insere(QStringLiteral("EST_INEC"), {{QStringLiteral("Numero do Lancamento"), QStringLiteral("000001")},
                                                    {QStringLiteral("Chave_Acesso_NFe"), chave}});
             return r.copia(QString::fromLatin1(kAlimentos), QStringLiteral("d.xml"));
         },
         duplicada},
        {"txt sem protocolo tambem e duplicado pela chave do Id",
         [](Retaguarda& r) {
             // The TXT form carries no protocol, so the key stored here can only match the key in
             // the infNFe Id.
             r.insere(QStringLiteral("EST_NOTAEC"),
                      {{QStringLiteral("Numero do Lancamento"), QStringLiteral("000001")},
                       {QStringLiteral("Chave_Acesso_NFe"), QStringLiteral("35180825028332000105550010000005021000005010")}});
             return r.copia(QString::fromLatin1(kLocal), QStringLiteral("t.xml"));
         },
         duplicada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Carga t;
        // The case's rows go into this Carga's own back office before loading, so each refusal
        // runs against a database prepared for it alone.
        const QString caminho = c.prepara(t.r);
        // Every case must make carrega return false.
        EXPECT_FALSE(t.carrega(caminho));
        // Every line of the text, so that the duplicate refusal is not taken
        // for another one starting with "Arquivo não carregado".
        const QString tudo = t.log.LtLog().join(QLatin1Char('\n'));
        for (const QString& linha : c.erro.split(QStringLiteral("\r\n")))
            EXPECT_TRUE(tudo.contains(linha)) << linha.toStdString() << "\n" << t.textoLog();
        // After any refusal, NotaEI must hold no item rows.
        EXPECT_EQ(t.b(NotaTrabalho::NotaEI).recordCount(), 0);
    }
}

TEST(CargaNfe, EmitenteEGeografia)
{
    {
        // All registered: no log line of the resolution, every pending buffer empty.
        Carga t;
        // With everything registered, the emitter is found by its CNPJ and takes code 0042 and the
        // stored name and city without accents.
        registraEmitenteAlimentos(t.r);
        ASSERT_TRUE(t.carregaFixture(kAlimentos)) << t.textoLog();
        EXPECT_EQ(t.ec("Codigo"), QStringLiteral("0042"));
        EXPECT_EQ(t.ec("Razao_Social"), QStringLiteral("ALIMENTOS LTDA."));
        EXPECT_EQ(t.ec("CGC"), QStringLiteral("34.128.745/0001-52"));
        EXPECT_EQ(t.ec("Cidade"), QStringLiteral("SAO JOAO DA BOA VISTA"));
        // The << b prints which buffer failed, since the loop checks four.
        for (auto b : {NotaTrabalho::EmitenteCadastrar, NotaTrabalho::CidadesCadastrar, NotaTrabalho::Estado,
                       NotaTrabalho::Pais})
            EXPECT_EQ(t.b(b).recordCount(), 0) << b;
        // The known city is still recorded, with one row, even when nothing needs registering.
        EXPECT_EQ(t.b(NotaTrabalho::CidadesConhecidas).recordCount(), 1);
        for (const char* r : {"Pais ", "Estado ", "Cidade ", "Emitente "})
            EXPECT_FALSE(t.logTem(QStringLiteral("Atenção: ") + QLatin1String(r))) << t.textoLog();
        // The cash/installment rows take the emitter's plan of accounts.
        EXPECT_EQ(t.b(NotaTrabalho::NotaECP).asString(QStringLiteral("Codigo_Plano_Conta")), QStringLiteral("2.1.01"));
    }
    {
        Carga t;
        ASSERT_TRUE(t.carregaFixture(kAlimentos)) << t.textoLog();
        // An unknown emitter gets code "0001", and the city keeps the document's accented
        // upper-case form.
        EXPECT_EQ(t.ec("Codigo"), QStringLiteral("0001"));
        EXPECT_EQ(t.ec("Cidade"), QStringLiteral("SÃO JOÃO DA BOA VISTA"));
        EXPECT_TRUE(t.logTem(QStringLiteral("Atenção: Pais Brasil não cadastrado no sistema")));
        EXPECT_TRUE(t.logTem(QStringLiteral("Atenção: Estado SP não cadastrado no sistema")));
        EXPECT_TRUE(t.logTem(QStringLiteral("Atenção: Cidade São João da Boa Vista não cadastrada no sistema")));
        EXPECT_TRUE(t.logTem(QStringLiteral("Atenção: Emitente Alimentos Ltda. não cadastrado no sistema")));
        // The pending emitter row copies the document's fantasy name, CEP and address in the
        // layout's formats and is marked as not inactive.
        DataSet& em = t.b(NotaTrabalho::EmitenteCadastrar);
        ASSERT_EQ(em.recordCount(), 1);
        EXPECT_EQ(em.asString(QStringLiteral("Codigo")), QStringLiteral("0001"));
        EXPECT_EQ(em.asString(QStringLiteral("CGC")), QStringLiteral("34.128.745/0001-52"));
        EXPECT_EQ(em.asString(QStringLiteral("Nome_Fantasia_EmitDest")), QStringLiteral("ALIMENTOS SAUDAVEIS"));
        EXPECT_EQ(em.asString(QStringLiteral("CEP")), QStringLiteral("13.877-123"));
        EXPECT_EQ(em.asString(QStringLiteral("Endereco")), QStringLiteral("RUA FONSECA, 2 "));
        EXPECT_EQ(em.asString(QStringLiteral("Inativo")), QStringLiteral("N"));
        EXPECT_EQ(t.b(NotaTrabalho::CidadesCadastrar).recordCount(), 1);
        EXPECT_EQ(t.b(NotaTrabalho::Estado).asString(QStringLiteral("UF")), QStringLiteral("SP"));
        EXPECT_EQ(t.b(NotaTrabalho::Pais).asString(QStringLiteral("Pais")), QStringLiteral("BRASIL"));
    }
    {
        // Without xPais the country is never registered.
        Carga t;
        // The load of t must only succeed; u loads the sebrae sample, and its Pais buffer must
        // hold one row.
        ASSERT_TRUE(t.carregaFixture(kSpedDa)) << t.textoLog();
        Carga u;
        ASSERT_TRUE(u.carregaFixture("nfephp-org__sped-nfe__nota_4.00_sebrae.txt")) << u.textoLog();
        EXPECT_EQ(u.b(NotaTrabalho::Pais).recordCount(), 1);
    }
}

TEST(CargaNfe, CasamentoDeItens)
{
    // Inserts an EST_ITENS master row; barras and inativo are written as given, so an empty string
    // and "N" can be told apart from "S".
    auto item = [](Retaguarda& r, const char* cod, const char* barras, const char* inativo, double fator) {
        r.insere(QStringLiteral("EST_ITENS"), {{QStringLiteral("Codigo do Item"), QString::fromLatin1(cod)},
                                                {QStringLiteral("Descricao do Item"), QStringLiteral("ITEM ") + cod},
                                                {QStringLiteral("Codigo de Barras"), QString::fromLatin1(barras)},
                                                {QStringLiteral("Inativo"), QString::fromLatin1(inativo)},
                                                {QStringLiteral("Tipo do Item"), QStringLiteral("C")},
                                                {QStringLiteral("Unidade Interna"), QStringLiteral("KG")},
                                                {QStringLiteral("Fator de Conversao"), fator},
                                                {QStringLiteral("NCM"), QStringLiteral("19041000")}});
    };
    // Inserts a supplier-product row tying the emitter code and the supplier's cProd to an
    // internal item, with its own factor, PIS CST, tax type and CFO.
    auto fornprod = [](Retaguarda& r, const char* emit, const char* cprod, const char* cod, double fator, const char* cst) {
        r.insere(QStringLiteral("EST_FORNPROD"), {{QStringLiteral("Codigo"), QString::fromLatin1(emit)},
                                                   {QStringLiteral("Codigo_Fornecedor"), QString::fromLatin1(cprod)},
                                                   {QStringLiteral("Codigo do Item"), QString::fromLatin1(cod)},
                                                   {QStringLiteral("Descricao do Item"), QStringLiteral("FP ") + cod},
                                                   {QStringLiteral("Fator de Conversao"), fator},
                                                   {QStringLiteral("PIS_CST"), QString::fromLatin1(cst)},
                                                   {QStringLiteral("Tipo Tributacao"), QStringLiteral("060")},
                                                   {QStringLiteral("CFO"), QStringLiteral("1403")}});
    };
    // Item 1 (cProd 1094, EAN 7897846900945): barcode only in EST_ITEN_BAR.
    // Item 2 (cProd 1018, EAN 7897846900181): registered barcode of an
    // inactive item.
    // Item 3 (cProd 1095, EAN 7897846900952): no barcode match; the emitter's
    // own supplier record wins over another supplier's record of "1095".
    Carga t;
    registraEmitenteAlimentos(t.r);
    // The client code is set to 0319 in CAD_SYSTABLE; the factor checks on items 1 and 3 below
    // expect 1 under it.
    t.r.insere(QStringLiteral("CAD_SYSTABLE"), {{QStringLiteral("Codigo do Cliente"), QStringLiteral("0319")}});
    item(t.r, "000100", "", "", 12);
    // Item 000200 is inactive ("S"), so barcode 7897846900181 must not match.
    item(t.r, "000200", "", "S", 1);
    item(t.r, "000300", "", "N", 6);
    item(t.r, "000301", "", "N", 6);
    t.r.insere(QStringLiteral("EST_ITEN_BAR"), {{QStringLiteral("Codigo de Barras"), QStringLiteral("7897846900945")},
                                                 {QStringLiteral("Codigo do Item"), QStringLiteral("000100")},
                                                 {QStringLiteral("Inativo"), QString()}});
    t.r.insere(QStringLiteral("EST_ITEN_BAR"), {{QStringLiteral("Codigo de Barras"), QStringLiteral("7897846900181")},
                                                 {QStringLiteral("Codigo do Item"), QStringLiteral("000200")},
                                                 {QStringLiteral("Inativo"), QStringLiteral("N")}});
    // The record of supplier 0099 is inserted first, so choosing the emitter's record for item 3
    // cannot come from insertion order.
    fornprod(t.r, "0099", "1095", "000301", 24, "50");
    fornprod(t.r, "0042", "1095", "000300", 12, "73");
    // Item 5 (cProd 1128): only another supplier has the code; the emitter
    // has no record of its own, so that one is taken.
    fornprod(t.r, "0099", "1128", "000301", 24, "50");
    ASSERT_TRUE(t.carregaFixture(kAlimentos)) << t.textoLog();

    t.item(1);
    EXPECT_EQ(t.ei("Codigo_do_Item"), QStringLiteral("000100"));
    EXPECT_EQ(t.ei("Descricao_do_Item"), QStringLiteral("ITEM 000100"));
    EXPECT_EQ(t.ei("Codigo_Fornecedor"), QStringLiteral("1094"));
    // Item 1 is matched through EST_ITEN_BAR alone, since no EST_ITENS row holds its barcode.
    EXPECT_NEAR(t.eif("Fator_de_Conversao"), 1.0, 1e-9); // client 0319, although the master says 12
    EXPECT_EQ(t.ei("Unidade_Interna"), QStringLiteral("KG"));

    t.item(2);
    EXPECT_EQ(t.ei("Codigo_do_Item"), QString());
    // The unmatched item 2 keeps the type and CFO it was loaded with instead of being cleared.
    EXPECT_EQ(t.ei("Tipo_do_Item"), QStringLiteral("T")); // as loaded
    EXPECT_FALSE(t.ei("CFO").isEmpty());

    t.item(3);
    EXPECT_EQ(t.ei("Codigo_do_Item"), QStringLiteral("000300"));
    EXPECT_EQ(t.ei("Descricao_do_Item"), QStringLiteral("FP 000300"));
    EXPECT_EQ(t.ei("PIS_CST"), QStringLiteral("73"));
    EXPECT_EQ(t.ei("PIS_CST_Aux"), QStringLiteral("C"));
    EXPECT_EQ(t.ei("CFO"), QStringLiteral("1403"));
    // The factor is 1 here as well, although the chosen supplier record says 12.
    EXPECT_NEAR(t.eif("Fator_de_Conversao"), 1.0, 1e-9);
    EXPECT_EQ(t.ei("Tipo_Tributacao").mid(1), QStringLiteral("60"));

    t.item(5);
    EXPECT_EQ(t.ei("Codigo_do_Item"), QStringLiteral("000301"));
    EXPECT_EQ(t.ei("Descricao_do_Item"), QStringLiteral("FP 000301"));
    EXPECT_EQ(t.ei("PIS_CST"), QStringLiteral("50"));

    // Item 4 matches neither by barcode nor by supplier code, so its item, type, factor and PIS
    // CST are all cleared.
    t.item(4); // nothing known: cleared for the user
    EXPECT_EQ(t.ei("Codigo_do_Item"), QString());
    EXPECT_EQ(t.ei("Tipo_do_Item"), QString());
    EXPECT_NEAR(t.eif("Fator_de_Conversao"), 0.0, 1e-9);
    EXPECT_EQ(t.ei("PIS_CST"), QString());
}

TEST(CargaNfe, ClienteComPisCofins70EOCodigoSemGtin)
{
    Carga t;
    // Client 0059 is set to check the PIS/COFINS handling of item 2, expected as CST 70, auxiliary
    // "C" and zero amounts.
    t.r.insere(QStringLiteral("CAD_SYSTABLE"), {{QStringLiteral("Codigo do Cliente"), QStringLiteral("0059")}});
    // An item master row whose barcode column literally holds "SEM GTIN"
    // must not catch the items written without barcode.
    t.r.insere(QStringLiteral("EST_ITENS"), {{QStringLiteral("Codigo do Item"), QStringLiteral("999999")},
                                              {QStringLiteral("Codigo de Barras"), QStringLiteral("SEM GTIN")},
                                              {QStringLiteral("Inativo"), QStringLiteral("N")}});
    ASSERT_TRUE(t.carregaFixture(kLocal)) << t.textoLog();
    // Item 2 has no barcode and must stay unmatched, even though a master row holds "SEM GTIN".
    t.item(2);
    EXPECT_EQ(t.ei("Codigo_do_Item"), QString());
    EXPECT_EQ(t.ei("PIS_CST"), QStringLiteral("70"));
    EXPECT_EQ(t.ei("COFINS_CST_Aux"), QStringLiteral("C"));
    EXPECT_NEAR(t.eif("PIS_BC"), 0.0, 1e-9);
    EXPECT_NEAR(t.eif("COFINS_Valor"), 0.0, 1e-9);
}

TEST(CargaNfe, SegundaCargaNaoGuardaNadaDaPrimeira)
{
    // The same Carga loads twice, so every buffer of the second note must reflect only kSn102.
    Carga t;
    ASSERT_TRUE(t.carregaFixture(kSpedDa)) << t.textoLog();
    ASSERT_EQ(t.b(NotaTrabalho::NotaEI).recordCount(), 41);
    // The first load left 41 items; afterwards each buffer holds what kSn102 gives: one header,
    // one item, no installments and one cash row.
    ASSERT_TRUE(t.carregaFixture(kSn102)) << t.textoLog();
    EXPECT_EQ(t.b(NotaTrabalho::NotaEC).recordCount(), 1);
    EXPECT_EQ(t.b(NotaTrabalho::NotaEI).recordCount(), 1);
    EXPECT_EQ(t.b(NotaTrabalho::NotaECP).recordCount(), 0);
    EXPECT_EQ(t.b(NotaTrabalho::NotaECV).recordCount(), 1);
    EXPECT_EQ(t.b(NotaTrabalho::EmitenteCadastrar).recordCount(), 1);
    EXPECT_EQ(t.b(NotaTrabalho::CidadesCadastrar).recordCount(), 1);
    // The city code is read as text and compared as a number, so leading zeros or formatting do
    // not affect the check.
    EXPECT_EQ(t.b(NotaTrabalho::CidadesCadastrar).asString(QStringLiteral("Codigo_Cidade")).toDouble(), 9999999.0);
    // The log is checked too, so that lines from the first load are not left in it.
    EXPECT_FALSE(t.logTem(QStringLiteral("FULANO"))); // the log starts over too
}

TEST(CargaNfe, EmpresaDaLinhaDeComandoConverteOsCfops)
{
    Carga t;
    // Company 0001 has activity "IND", and its code is passed to the loader as the command-line
    // company.
    t.r.insere(QStringLiteral("CAD_EMPRESAS"), {{QStringLiteral("Codigo da Empresa"), QStringLiteral("0001")},
                                                 {QStringLiteral("Atividade"), QStringLiteral("IND")}});
    // With the company given, each item's CFOP is converted: the set of CFOs must be exactly 2101
    // and 2401.
    ASSERT_TRUE(t.carregaFixture(kAlimentos, QStringLiteral("0001"))) << t.textoLog();
    DataSet& ei = t.b(NotaTrabalho::NotaEI);
    QSet<QString> cfops;
    for (ei.first(); !ei.eof(); ei.next())
        cfops.insert(t.ei("CFO"));
    // Comparing sets ignores how many items share each CFOP and their order.
    EXPECT_EQ(cfops, (QSet<QString>{QStringLiteral("2101"), QStringLiteral("2401")}));
    // Without a company, item 1 keeps the emitter's CFOP, which starts with 6.
    Carga u; // without a company the emitter's CFOPs stay
    ASSERT_TRUE(u.carregaFixture(kAlimentos)) << u.textoLog();
    u.item(1);
    EXPECT_TRUE(u.ei("CFO").startsWith(QLatin1Char('6')));
}
