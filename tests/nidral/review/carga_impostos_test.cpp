// What the NF-e loader writes for the taxes, as the review reads them: the
// ICMS class and code of every CST and CSOSN group, the IPI class and code,
// PIS/COFINS amounts, and the header's totals and flags. Small documents
// written here, one item per case, loaded into a fresh back office.

#include "carga_nfe.h"
#include "dataset.h"
#include "log.h"
#include "nota_trabalho.h"
#include "referencias.h"
#include "retaguarda_teste.h"
#include "variante.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace nidral;

namespace {

QString s(const char* c) { return QString::fromLatin1(c); }

// One item of a document: its ICMS, IPI and PIS groups as XML.
struct ItemXml {
    QByteArray icms, ipi, pis;
};

QByteArray documento(int numero, int crt, const std::vector<ItemXml>& itens, const QByteArray& totais)
{
    // The Id is built from a fixed prefix, 100 + numero and a fixed tail. Each distinct numero (up
    // to 899) therefore gives a distinct Id, for example 11 inserts "111".
    QByteArray x = "<nfeProc><NFe><infNFe versao=\"4.00\" Id=\"NFe3524060000000000019155001000000"
                   + QByteArray::number(100 + numero) + "1000000010\">"
                   "<ide><nNF>" + QByteArray::number(numero) + "</nNF><serie>1</serie>"
                   "<dhEmi>2024-06-03T08:00:00-03:00</dhEmi></ide>"
                   "<emit><CNPJ>00000000000191</CNPJ><xNome>Fornecedor</xNome><enderEmit><cMun>3550308</cMun>"
                   "<xMun>Sao Paulo</xMun><UF>SP</UF></enderEmit><CRT>" + QByteArray::number(crt) + "</CRT></emit>";
    // n numbers the items from 1 into nItem and cProd (P1, P2, ...). The tests later locate item
    // i+1 through Sequencia_do_Lancamento, expecting the items in document order.
    int n = 0;
    for (const ItemXml& i : itens) {
        ++n;
        // Every item is one unit at 100.00 with CFOP 5102, so a group's 100.00 base always equals
        // vProd.
        x += "<det nItem=\"" + QByteArray::number(n) + "\"><prod><cProd>P" + QByteArray::number(n)
             + "</cProd><xProd>Item</xProd><NCM>12345678</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1</qCom>"
               "<vUnCom>100.00</vUnCom><vProd>100.00</vProd></prod><imposto><ICMS>" + i.icms + "</ICMS>" + i.ipi
             + i.pis + "</imposto></det>";
    }
    // totais goes inside ICMSTot as given. Nothing here checks it against the items, so each test
    // writes totals that suit its own expectations.
    x += "<total><ICMSTot>" + totais + "</ICMSTot></total></infNFe></NFe></nfeProc>";
    return x;
}

// An ICMS group; the groups of exempt, not taxed, suspended and ST charged
// before (ICMS40, ICMS60) carry no base of their own.
QByteArray icms(const char* grupo, const char* cst, const QByteArray& mais = {}, int orig = 0)
{
    // Only ICMS40 and ICMS60 get no modBC/vBC/pICMS/vICMS. Every other group gets base 100.00 at
    // 12%, which is why the test below expects ICMS_BC 100 exactly when the XML contains <vBC>.
    const bool semBase = QByteArray(grupo) == "ICMS40" || QByteArray(grupo) == "ICMS60";
    // mais follows the base and precedes the closing tag. orig defaults to 0, so codes read as
    // "0xx" unless a case passes another origin.
    return "<" + QByteArray(grupo) + "><orig>" + QByteArray::number(orig) + "</orig><CST>" + cst + "</CST>"
           + (semBase ? QByteArray() : QByteArray("<modBC>0</modBC><vBC>100.00</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS>"))
           + mais + "</" + grupo + ">";
}

QByteArray csosn(const char* grupo, const char* codigo, const QByteArray& mais = {})
{
    // CSOSN groups carry no base of their own; credit or ST fields arrive only through mais.
    return "<" + QByteArray(grupo) + "><orig>0</orig><CSOSN>" + codigo + "</CSOSN>" + mais + "</" + grupo + ">";
}

QByteArray ipiTrib(const char* cst, const char* vbc, const char* aliq, const char* valor)
{
    // cEnq is always 999, and the CST, base, rate and value are copied as text, unchecked.
    return "<IPI><cEnq>999</cEnq><IPITrib><CST>" + QByteArray(cst) + "</CST><vBC>" + vbc + "</vBC><pIPI>" + aliq
           + "</pIPI><vIPI>" + valor + "</vIPI></IPITrib></IPI>";
}

// PIS 1.65 and COFINS 7.60 on a 100.00 base. These are the amounts the tests expect when a case
// uses this pair.
const QByteArray kPisAliq = "<PIS><PISAliq><CST>01</CST><vBC>100.00</vBC><pPIS>1.65</pPIS><vPIS>1.65</vPIS></PISAliq></PIS>"
                            "<COFINS><COFINSAliq><CST>01</CST><vBC>100.00</vBC><pCOFINS>7.60</pCOFINS>"
                            "<vCOFINS>7.60</vCOFINS></COFINSAliq></COFINS>";
// CST 07 groups with no amounts; items using this pair are expected to read zero PIS/COFINS value
// and base.
const QByteArray kPisNT = "<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>";

// Each Carga opens a fresh back office. refs and nota are built on r.dm(), and the loader is built
// in the body, after refs, nota and log exist. carregador is declared after refs and nota, so it
// is destroyed before them.
struct Carga {
    teste::Retaguarda r;
    std::unique_ptr<ReferenciasCarga> refs;
    std::unique_ptr<NotaTrabalho> nota;
    std::unique_ptr<CarregadorNFe> carregador;
    TLog log;
    // Counts the files written, so successive loads use nota1.XML, nota2.XML and so on, never
    // reusing a name.
    int arquivos = 0;

    Carga()
    {
        defineVarianteProcesso(Variante::Nidral);
        log.MaxAltura = 100000;
        refs = std::make_unique<ReferenciasCarga>(r.dm());
        nota = std::make_unique<NotaTrabalho>(r.dm());
        carregador = std::make_unique<CarregadorNFe>(*nota, *refs, log);
    }
    bool carrega(const QByteArray& xml)
    {
        // The XML is first written by r.grava; its result is the file handed to the loader in NF-e
        // mode.
        return carregador->carrega(r.grava(QStringLiteral("nota%1.XML").arg(++arquivos), xml), ModoImportacao::NFe(),
                                   QString());
    }
    // ec is the header buffer and ei the items buffer, both read from the NotaTrabalho after each
    // load.
    DataSet& ec() { return nota->buffer(NotaTrabalho::NotaEC); }
    DataSet& ei() { return nota->buffer(NotaTrabalho::NotaEI); }
    std::string textoLog() const { return log.LtLog().join(QLatin1Char('\n')).toStdString(); }
};

} // namespace

// Normal regime (CRT 3): every ICMS CST with its class and code (10 kept as
// 60), and one IPI case per item: taxed 00/50/51/99 "D" ("00" with a rate,
// "01" without), 52 "I" "02", 53 "N" "03", 54/55 "O" "49", other CSTs (49)
// empty, absent or not taxed "N" "03" with zero amounts. PIS/COFINS amounts
// as read.
TEST(CargaImpostos, IcmsEIpiDoRegimeNormal)
{
    // Expected values per item: ICMS class and code, IPI class and CST, the IPI amount, and
    // whether PIS/COFINS carry amounts.
    struct Caso {
        QByteArray icms, ipi;
        const char* tribIcms;
        const char* tipo;
        const char* tribIpi;
        const char* ipiCst;
        double valorIpi;
        bool pis;
    };
    // ST extras appended to ICMS10, ICMS30 and ICMS70; their vICMSST of 5.00 is why those items
    // expect ICMS_ST_Valor 5.
    const QByteArray st = "<modBCST>4</modBCST><vBCST>50.00</vBCST><pICMSST>18.00</pICMSST><vICMSST>5.00</vICMSST>";
    // The second case traces the origin digit: orig 2 with CST 10, kept as 60, is expected as
    // "260", while the orig-0 cases read "000", "020" and so on. The ninth case (IPI CST 49)
    // expects empty IPI fields; the tenth, with no IPI group, and the eleventh (IPINT) expect "N"
    // "03".
    const std::vector<Caso> casos = {
        {icms("ICMS00", "00"), ipiTrib("00", "100.00", "10.00", "10.00"), "D", "000", "D", "00", 10.0, true},
        {icms("ICMS10", "10", st, 2), ipiTrib("50", "100.00", "0.00", "0.00"), "S", "260", "D", "01", 0.0, true},
        {icms("ICMS20", "20", "<pRedBC>10.00</pRedBC>"), ipiTrib("51", "100.00", "5.00", "5.00"), "D", "020", "D", "00",
         5.0, false},
        {icms("ICMS30", "30", st), ipiTrib("52", "100.00", "0.00", "0.00"), "S", "030", "I", "02", 0.0, true},
        {icms("ICMS40", "40"), ipiTrib("53", "100.00", "0.00", "0.00"), "I", "040", "N", "03", 0.0, true},
        {icms("ICMS40", "41"), ipiTrib("54", "100.00", "0.00", "0.00"), "N", "041", "O", "49", 0.0, true},
        {icms("ICMS40", "50"), ipiTrib("55", "100.00", "0.00", "0.00"), "O", "050", "O", "49", 0.0, true},
        {icms("ICMS51", "51"), ipiTrib("99", "100.00", "2.00", "2.00"), "O", "051", "D", "00", 2.0, true},
        {icms("ICMS60", "60"), ipiTrib("49", "100.00", "0.00", "0.00"), "S", "060", "", "", 0.0, true},
        {icms("ICMS70", "70", st), {}, "S", "070", "N", "03", 0.0, true},
        {icms("ICMS90", "90"), "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>", "O", "090", "N", "03", 0.0, true},
    };
    std::vector<ItemXml> itens;
    for (const Caso& c : casos)
        itens.push_back({c.icms, c.ipi, c.pis ? kPisAliq : kPisNT});
    Carga t;
    // Only the items are checked here. The header's vIPI of 17.00 is the sum of the IPI amounts of
    // 10, 5 and 2 in the cases.
    ASSERT_TRUE(t.carrega(documento(1, 3, itens, "<vBC>1000.00</vBC><vICMS>120.00</vICMS><vProd>1100.00</vProd>"
                                                 "<vIPI>17.00</vIPI><vNF>1117.00</vNF>")))
        << t.textoLog();
    DataSet& ei = t.ei();
    // One ei record is expected per det element.
    ASSERT_EQ(ei.recordCount(), int(casos.size()));
    for (int i = 0; i < int(casos.size()); ++i) {
        const Caso& c = casos[size_t(i)];
        SCOPED_TRACE(std::string("item ") + std::to_string(i + 1) + " " + c.tipo);
        // Each case is found by its sequence, so a wrong record order fails the locate instead of
        // comparing the wrong item.
        ASSERT_TRUE(ei.locate(s("Sequencia_do_Lancamento"), i + 1));
        EXPECT_EQ(ei.asString(s("Tributacao_de_ICMS")), s(c.tribIcms));
        EXPECT_EQ(ei.asString(s("Tipo_Tributacao")), s(c.tipo));
        EXPECT_EQ(ei.asString(s("Tributacao_de_IPI")), s(c.tribIpi));
        EXPECT_EQ(ei.asString(s("IPI_CST")), s(c.ipiCst));
        EXPECT_DOUBLE_EQ(ei.asFloat(s("Valor_do_IPI")), c.valorIpi);
        EXPECT_DOUBLE_EQ(ei.asFloat(s("ICMS_BC")), c.icms.contains("<vBC>") ? 100.0 : 0.0);
        EXPECT_DOUBLE_EQ(ei.asFloat(s("ICMS_ST_Valor")), c.icms.contains("vICMSST") ? 5.0 : 0.0);
        EXPECT_DOUBLE_EQ(ei.asFloat(s("PIS_Valor")), c.pis ? 1.65 : 0.0);
        EXPECT_DOUBLE_EQ(ei.asFloat(s("COFINS_Valor")), c.pis ? 7.60 : 0.0);
        EXPECT_DOUBLE_EQ(ei.asFloat(s("PIS_BC")), c.pis ? 100.0 : 0.0);
    }
    // At least three items carry ST groups, so the note is expected to be flagged as having ST.
    EXPECT_TRUE(t.nota->FTemST);
}

// Simples Nacional (CRT 1): each CSOSN gives its CST, class and stored
// CSOSN; an absent CSOSN keeps the CST as read and stores none.
TEST(CargaImpostos, CsosnDoSimples)
{
    struct Caso {
        QByteArray icms;
        const char* tribIcms;
        const char* tipo;
        const char* csosn;
    };
    const QByteArray credito = "<pCredSN>2.00</pCredSN><vCredICMSSN>2.00</vCredICMSSN>";
    // Case by case: 101 is expected as "D" "000" stored as 900, 102 as 900, 103 kept as 103. 201
    // with pRedBCST gives "070", without it "060", and 300 and 400 are kept. The last case, an
    // ICMS00 group under CRT 1, keeps CST "000" and stores an empty CSOSN.
    const std::vector<Caso> casos = {
        {csosn("ICMSSN101", "101", credito), "D", "000", "900"},
        {csosn("ICMSSN102", "102"), "N", "041", "900"},
        {csosn("ICMSSN102", "103"), "N", "041", "103"},
        {csosn("ICMSSN201", "201", "<pRedBCST>10.00</pRedBCST><vICMSST>5.00</vICMSST>"), "S", "070", "500"},
        {csosn("ICMSSN201", "201", "<vICMSST>5.00</vICMSST>"), "S", "060", "500"},
        {csosn("ICMSSN202", "202"), "S", "060", "500"},
        {csosn("ICMSSN202", "203"), "S", "060", "500"},
        {csosn("ICMSSN102", "300"), "N", "041", "300"},
        {csosn("ICMSSN102", "400"), "N", "041", "400"},
        {csosn("ICMSSN500", "500"), "S", "060", "500"},
        {csosn("ICMSSN900", "900"), "O", "090", "900"},
        {icms("ICMS00", "00"), "D", "000", ""},
    };
    std::vector<ItemXml> itens;
    for (const Caso& c : casos)
        itens.push_back({c.icms, {}, kPisNT});
    Carga t;
    ASSERT_TRUE(t.carrega(documento(2, 1, itens, "<vProd>1200.00</vProd><vNF>1200.00</vNF>"))) << t.textoLog();
    DataSet& ei = t.ei();
    ASSERT_EQ(ei.recordCount(), int(casos.size()));
    for (int i = 0; i < int(casos.size()); ++i) {
        const Caso& c = casos[size_t(i)];
        SCOPED_TRACE(std::string("item ") + std::to_string(i + 1));
        ASSERT_TRUE(ei.locate(s("Sequencia_do_Lancamento"), i + 1));
        EXPECT_EQ(ei.asString(s("Tributacao_de_ICMS")), s(c.tribIcms));
        EXPECT_EQ(ei.asString(s("Tipo_Tributacao")), s(c.tipo));
        EXPECT_EQ(ei.asString(s("CSOSN")), s(c.csosn));
        EXPECT_EQ(ei.asString(s("Tributacao_de_IPI")), s("N"));
    }
    ASSERT_TRUE(ei.locate(s("Sequencia_do_Lancamento"), 1));
    // The credit rate is checked only where the buffer has that column; item 1 carries pCredSN
    // 2.00.
    if (ei.hasField(s("ICMS_CredSN_Aliquota")))
        EXPECT_DOUBLE_EQ(ei.asFloat(s("ICMS_CredSN_Aliquota")), 2.0);
}

// The header: the ICMS, IPI and ST totals, freight and insurance, and the
// flags of freight in the note, ST collection and ICMS on the note's total.
TEST(CargaImpostos, TotaisDoCabecalho)
{
    struct Caso {
        const char* nome;
        QByteArray totais;
        double bc, icms, ipi, st, bcst, frete, seguro, outras;
        const char* freteIncluso;
        const char* recolhimento;
        const char* icmsTotal;
    };
    // With freight and ST, the flags expected are "+", "1" and "2". Without expenses they are ":",
    // "0" and "0". Insurance or other expenses alone change only the last flag, to "2".
    const std::vector<Caso> casos = {
        {"com frete e ST",
         "<vBC>100.00</vBC><vICMS>12.00</vICMS><vBCST>50.00</vBCST><vST>5.00</vST><vProd>100.00</vProd>"
         "<vFrete>10.00</vFrete><vIPI>10.00</vIPI><vNF>125.00</vNF>",
         100, 12, 10, 5, 50, 10, 0, 0, "+", "1", "2"},
        {"sem despesas", "<vBC>100.00</vBC><vICMS>12.00</vICMS><vProd>100.00</vProd><vNF>100.00</vNF>", 100, 12, 0, 0, 0,
         0, 0, 0, ":", "0", "0"},
        {"só seguro", "<vProd>100.00</vProd><vSeg>3.00</vSeg><vNF>103.00</vNF>", 0, 0, 0, 0, 0, 0, 3, 0, ":", "0", "2"},
        {"só outras despesas", "<vProd>100.00</vProd><vOutro>2.00</vOutro><vNF>102.00</vNF>", 0, 0, 0, 0, 0, 0, 0, 2,
         ":", "0", "2"},
    };
    // A single Carga is reused for all four cases. numero runs from 11 to 14 and the file names
    // from nota1 to nota4, so each load is a new document.
    Carga t;
    int numero = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case has one ICMS00 item with no IPI group; only its header totals differ.
        ASSERT_TRUE(t.carrega(documento(++numero, 3, {{icms("ICMS00", "00"), {}, kPisNT}}, c.totais))) << t.textoLog();
        DataSet& ec = t.ec();
        EXPECT_DOUBLE_EQ(ec.asFloat(s("Valor_BCICMS")), c.bc);
        EXPECT_DOUBLE_EQ(ec.asFloat(s("Valor_ICMS")), c.icms);
        EXPECT_DOUBLE_EQ(ec.asFloat(s("Valor_IPI")), c.ipi);
        EXPECT_DOUBLE_EQ(ec.asFloat(s("Valor_Substituicao_ICMS")), c.st);
        EXPECT_DOUBLE_EQ(ec.asFloat(s("Valor_BCSubstituicao_ICMS")), c.bcst);
        EXPECT_DOUBLE_EQ(ec.asFloat(s("Valor_do_Frete")), c.frete);
        EXPECT_DOUBLE_EQ(ec.asFloat(s("Valor_do_Seguro")), c.seguro);
        EXPECT_DOUBLE_EQ(ec.asFloat(s("Valor_Despesas_Acessorias")), c.outras);
        EXPECT_EQ(ec.asString(s("Frete_Incluso_na_Nota")), s(c.freteIncluso));
        EXPECT_EQ(ec.asString(s("Recolhimento_Substituicao")), s(c.recolhimento));
        EXPECT_EQ(ec.asString(s("ICMS_Sobre_Total_NF")), s(c.icmsTotal));
    }
}
