// Reader of the NF-e XML and TXT forms, against the public sample files and
// a set of malformed inputs.

#include "apoio.h"
#include "impressao.h"
#include "nfe_leitor.h"

#include <QDir>
#include <gtest/gtest.h>
#include <tuple>

using namespace nfe;

namespace {

// Reads a fixture through le, which returns a list of documents, and expects exactly one. If the
// list is empty it returns a default Documento, so the caller's checks fail instead of touching a
// missing element.
Documento unico(const QString& nome)
{
    const auto v = le(apoio::leFixture(nome));
    EXPECT_EQ(v.size(), 1u);
    return v.empty() ? Documento{} : v.front();
}

// Finds the item by its nItem attribute, not by position, since nItem need not follow the vector's
// order.
const Det& item(const Documento& d, int nItem)
{
    for (const auto& x : d.det)
        if (x.nItem == nItem)
            return x;
    // On a miss the failure is recorded and a reference to a static empty Det is returned, so the
    // caller still gets a valid reference and its checks fail one by one.
    static Det vazio;
    ADD_FAILURE() << "item " << nItem << " ausente";
    return vazio;
}

} // namespace

// Every NF-e sample loads and yields the header values the loader derives
// from: number, key, date, totals, freight mode, installments.
TEST(LeitorNfe, TodasAsAmostrasCarregam)
{
    // A 0 number, a null key, an invalid date or a 0 vNF means that value is not compared exactly.
    // The item count, freight mode, installment count and CRT are always compared.
    struct Caso {
        const char* arquivo;
        qint64 nNF;
        const char* chave;
        QDate dEmi;
        int itens;
        double vNF;
        int modFrete;
        int dups;
        int crt;
    };
    // Covers XML with and without protocol, several emitters' layouts and the TXT form. "NF-e
    // Servico" expects 0 installments and CRT 2.
    const std::vector<Caso> casos = {
        {"akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml", 47649,
         "35180834128745000152550010000476491552806942", QDate(2018, 8, 17), 16, 0, 0, 1, 3},
        {"akretion__nfelib__42210775277525000178550030000266631762885493-procNFe.xml", 26663,
         "42210775277525000178550030000266631762885493", QDate(), 3, 0, 9, 0, 3},
        {"akretion__nfelib__42211275277525000178550030000276771368212013-procNFe.xml", 27677,
         "42211275277525000178550030000276771368212013", QDate(2021, 12, 15), 4, 19606.03, 0, 1, 3},
        {"akretion__nfelib__41170706117473000150550010000463202612756525-procNFe.xml", 46320,
         "41170706117473000150550010000463202612756525", QDate(), 1, 0, 0, 0, 1},
        {"akretion__nfelib__nfe_reforma_tributaria.xml", 664350, nullptr, QDate(2025, 7, 1), 1,
         164746.81, 0, 3, 3},
        {"nfephp-org__sped-nfe__nfe_layout4_com_prot.xml", 0, nullptr, QDate(), 1, 500.00, 9, 1, 1},
        {"nfephp-org__sped-da__nfe.xml", 0, "12345561576807000161550010000699161000436194", QDate(), 41,
         238643.07, 1, 7, 3},
        {"Unimake__Uninfe__NF-e Servico.xml", 0, nullptr, QDate(), 1, 286765.65, 9, 0, 2},
        {"Unimake__Uninfe__99999999999999999999999999999999999999999992-procNFe.xml", 0,
         "99999999999999999999999999999999999999999999", QDate(), 1, 0, 0, 0, 1},
        {"Unimake__Uninfe__41180526972743000117550010001220221814026295-procNFe.xml", 122022,
         "41180526972743000117550010001220221814026295", QDate(), 1, 0, 9, 1, 3},
        {"nfephp-org__sped-nfe__nota_4.00_sebrae.txt", 122, "52180824915365000376550550000001221000001224",
         QDate(2018, 8, 10), 1, 18.08, 9, 0, 3},
        {"nfephp-org__sped-nfe__nfe_4.00_local_01.txt", 502, "35180825028332000105550010000005021000005010",
         QDate(2018, 8, 13), 4, 116.39, 3, 1, 3},
        {"nfephp-org__sped-nfe__NFe_55_400_1.txt", 2, "35150271780456000160550010000000021800700082",
         QDate(2015, 2, 19), 1, 0, 0, 4, 3},
    };
    // Every document, whatever the row skips, must have a positive number, a 44-character key, a
    // valid date and an emitter name.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const Documento d = unico(QString::fromUtf8(c.arquivo));
        // Because a 0 means "skip", a sample whose real value is 0 would be left out;
        // NFe_55_400_1's vNF of 0 is checked in FormaTxt instead.
        if (c.nNF) {
            EXPECT_EQ(d.ide.nNF, c.nNF);
        }
        EXPECT_GT(d.ide.nNF, 0);
        EXPECT_EQ(d.chave().size(), 44);
        if (c.chave) {
            EXPECT_EQ(d.chave(), QString::fromLatin1(c.chave));
        }
        if (c.dEmi.isValid()) {
            EXPECT_EQ(d.ide.dEmi, c.dEmi);
        }
        EXPECT_TRUE(d.ide.dEmi.isValid());
        EXPECT_EQ(int(d.det.size()), c.itens);
        if (c.vNF) {
            EXPECT_DOUBLE_EQ(d.total.ICMSTot.vNF, c.vNF);
        }
        EXPECT_EQ(d.transp.modFrete, c.modFrete);
        EXPECT_EQ(int(d.cobr.dup.size()), c.dups);
        EXPECT_EQ(d.emit.CRT, c.crt);
        EXPECT_FALSE(d.emit.xNome.isEmpty());
        // Every item must have a positive nItem, a product code and a 4-character CFOP.
        for (const auto& x : d.det) {
            EXPECT_GT(x.nItem, 0);
            EXPECT_FALSE(x.prod.cProd.isEmpty());
            EXPECT_EQ(x.prod.CFOP.size(), 4);
        }
    }
}

// Item-level values of the groups the loader reads: ICMS (normal and
// Simples Nacional), IPI taxed and not taxed, ISSQN, PIS/COFINS, charges.
TEST(LeitorNfe, GruposDeImpostoDosItens)
{
    {
        // The akretion NF-e: item 16 has taxed IPI with CST 50, and the totals, the discount and
        // the first installment are checked against the sample.
        const Documento d = unico(QStringLiteral("akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml"));
        const Det& i16 = item(d, 16);
        EXPECT_TRUE(i16.imposto.IPI.tributado);
        EXPECT_EQ(i16.imposto.IPI.CST, QStringLiteral("50"));
        EXPECT_DOUBLE_EQ(i16.imposto.IPI.vBC, 28.07);
        EXPECT_DOUBLE_EQ(i16.imposto.IPI.vIPI, 1.40);
        EXPECT_EQ(i16.imposto.ICMS.orig, 2);
        EXPECT_DOUBLE_EQ(d.total.ICMSTot.vST, 47.95);
        EXPECT_DOUBLE_EQ(d.total.ICMSTot.vDesc, 40.70);
        EXPECT_EQ(d.cobr.dup.at(0).dVenc, QDate(2018, 9, 17));
        EXPECT_DOUBLE_EQ(d.cobr.dup.at(0).vDup, 879.68);
        // Counts the items whose ICMS CST is 10: the sample has 7, each in group ICMS10 with a
        // positive vICMSST.
        int cst10 = 0;
        for (const auto& x : d.det)
            if (x.imposto.ICMS.CST == QLatin1String("10")) {
                ++cst10;
                EXPECT_EQ(x.imposto.ICMS.grupo, QStringLiteral("ICMS10"));
                EXPECT_GT(x.imposto.ICMS.vICMSST, 0);
            }
        EXPECT_EQ(cst10, 7);
        // Accented UTF-8 text survives.
        EXPECT_TRUE(d.ide.natOp.contains(QStringLiteral("Substituição")));
    }
    {
        // The Simples Nacional group fills CSOSN and leaves CST empty; the group name keeps the
        // CSOSN suffix, ICMSSN102.
        const Documento d = unico(QStringLiteral("Unimake__Uninfe__99999999999999999999999999999999999999999992-procNFe.xml"));
        const Icms& i = d.det.at(0).imposto.ICMS;
        EXPECT_EQ(i.grupo, QStringLiteral("ICMSSN102"));
        EXPECT_EQ(i.CSOSN, QStringLiteral("102"));
        EXPECT_TRUE(i.CST.isEmpty());
        // cEAN is read as empty for this item, and the city code 9999999 comes through unchanged.
        EXPECT_TRUE(d.det.at(0).prod.cEAN.isEmpty());
        EXPECT_EQ(d.emit.endereco.cMun, 9999999);
    }
    {
        // CSOSN 101 carries the credit rate and value, and an item without an IPI group reports it
        // absent.
        const Documento d = unico(QStringLiteral("akretion__nfelib__41170706117473000150550010000463202612756525-procNFe.xml"));
        const Icms& i = d.det.at(0).imposto.ICMS;
        EXPECT_EQ(i.CSOSN, QStringLiteral("101"));
        EXPECT_DOUBLE_EQ(i.pCredSN, 2.4199);
        EXPECT_DOUBLE_EQ(i.vCredICMSSN, 2.05);
        EXPECT_FALSE(d.det.at(0).imposto.IPI.presente);
    }
    {
        // A service note: there is no ICMS group, the value sits in ISSQN, product totals are 0
        // and ISSQNtot.vServ carries the amount.
        const Documento d = unico(QStringLiteral("Unimake__Uninfe__NF-e Servico.xml"));
        const Imposto& im = d.det.at(0).imposto;
        EXPECT_FALSE(im.ICMS.presente);
        EXPECT_TRUE(im.ISSQN.presente);
        EXPECT_DOUBLE_EQ(im.ISSQN.vBC, 286765.65);
        EXPECT_DOUBLE_EQ(im.ISSQN.vISSQN, 5735.31);
        EXPECT_EQ(im.ISSQN.cMunFG, 5300108);
        EXPECT_EQ(im.ISSQN.cListServ, QStringLiteral("14.02"));
        // PIS CST is kept as the two-character text "08", leading zero included.
        EXPECT_EQ(im.PIS.CST, QStringLiteral("08"));
        EXPECT_DOUBLE_EQ(d.total.ICMSTot.vProd, 0.0);
        EXPECT_DOUBLE_EQ(d.total.ISSQNtot.vServ, 286765.65);
    }
    {
        // Two references, freight, insurance, other charges and an installment date are read from
        // this sample.
        const Documento d = unico(QStringLiteral("akretion__nfelib__nfe_reforma_tributaria.xml"));
        EXPECT_EQ(d.ide.NFref.size(), 2u);
        EXPECT_EQ(d.ide.NFref.at(1).refNFe, QStringLiteral("21323412888283895737729149494949494171688099"));
        EXPECT_DOUBLE_EQ(d.total.ICMSTot.vFrete, 30.00);
        EXPECT_DOUBLE_EQ(d.total.ICMSTot.vSeg, 20.00);
        EXPECT_DOUBLE_EQ(d.total.ICMSTot.vOutro, 50.00);
        EXPECT_TRUE(d.emit.endereco.xPais.size() > 0);
        // cPais is 0 while xPais is filled, so the two are read independently.
        EXPECT_EQ(d.emit.endereco.cPais, 0);
        // The offset "-00:00" does not move the wall-clock time.
        EXPECT_EQ(d.ide.hEmi, QTime(10, 0, 1));
        EXPECT_EQ(d.cobr.dup.at(0).dVenc, QDate(2023, 12, 31));
    }
    {
        // tpNF 0 is an incoming note; the item's vOutro and taxed IPI with CST 00 are read.
        const Documento d = unico(QStringLiteral("akretion__nfelib__42210775277525000178550030000266631762885493-procNFe.xml"));
        EXPECT_EQ(d.ide.tpNF, 0);
        EXPECT_DOUBLE_EQ(d.det.at(0).prod.vOutro, 89.06);
        EXPECT_DOUBLE_EQ(d.total.ICMSTot.vIPI, 11036.49);
        EXPECT_TRUE(d.det.at(0).imposto.IPI.tributado);
        EXPECT_EQ(d.det.at(0).imposto.IPI.CST, QStringLiteral("00"));
    }
}

// The TXT form in its emitter variants: record I with and without cBenef,
// padded fields, several reference kinds, empty totals.
TEST(LeitorNfe, FormaTxt)
{
    {
        // TXT form: IPI CST 53 reports not taxed, finNFe is 4, a single key reference is read, and
        // a TXT file never has a protocol.
        const Documento d = unico(QStringLiteral("nfephp-org__sped-nfe__nota_4.00_sebrae.txt"));
        const Det& x = d.det.at(0);
        EXPECT_EQ(x.prod.cProd, QStringLiteral("71288"));
        EXPECT_EQ(x.prod.CFOP, QStringLiteral("5411"));
        EXPECT_EQ(x.prod.uCom, QStringLiteral("PC"));
        EXPECT_DOUBLE_EQ(x.prod.vProd, 18.08);
        EXPECT_EQ(x.prod.CEST, QStringLiteral("2000800"));
        EXPECT_EQ(x.imposto.ICMS.CST, QStringLiteral("00"));
        EXPECT_DOUBLE_EQ(x.imposto.ICMS.vICMS, 3.07);
        EXPECT_EQ(x.imposto.IPI.CST, QStringLiteral("53"));
        EXPECT_FALSE(x.imposto.IPI.tributado);
        EXPECT_EQ(d.ide.finNFe, 4);
        ASSERT_EQ(d.ide.NFref.size(), 1u);
        EXPECT_EQ(d.ide.NFref[0].refNFe, QStringLiteral("52180706147451002003550010000580821325441420"));
        EXPECT_EQ(d.emit.CNPJ, QStringLiteral("24915365000376"));
        EXPECT_EQ(d.emit.endereco.cMun, 5221858);
        EXPECT_FALSE(d.protNFe.presente);
    }
    {
        // A TXT note whose item 1 has a real EAN and item 2 has the text "SEM GTIN" kept as
        // written; CST 70 carries pRedBC 61.11.
        const Documento d = unico(QStringLiteral("nfephp-org__sped-nfe__nfe_4.00_local_01.txt"));
        EXPECT_EQ(d.det.at(0).prod.cEAN, QStringLiteral("7897112913525"));
        EXPECT_EQ(d.det.at(0).prod.CFOP, QStringLiteral("5401"));
        EXPECT_EQ(d.det.at(0).imposto.ICMS.CST, QStringLiteral("10"));
        EXPECT_DOUBLE_EQ(d.det.at(0).imposto.ICMS.vICMSST, 3.06);
        EXPECT_TRUE(d.det.at(0).imposto.IPI.tributado);
        EXPECT_DOUBLE_EQ(d.det.at(0).imposto.IPI.vBC, 25.30);
        EXPECT_DOUBLE_EQ(d.det.at(0).imposto.IPI.vIPI, 0.12);
        EXPECT_EQ(d.det.at(1).prod.cEAN, QStringLiteral("SEM GTIN"));
        EXPECT_EQ(d.det.at(1).imposto.ICMS.CST, QStringLiteral("70"));
        EXPECT_DOUBLE_EQ(d.det.at(1).imposto.ICMS.pRedBC, 61.11);
        EXPECT_DOUBLE_EQ(d.total.ICMSTot.vST, 12.39);
        // The double space in the text survives, so inner whitespace of text fields is not
        // collapsed.
        EXPECT_EQ(d.infAdic.infCpl, QStringLiteral("BASE DO ICMS REDUZIDA EM 61,11  CF RICMS Pedido  000068"));
        EXPECT_EQ(d.cobr.dup.at(0).dVenc, QDate(2018, 8, 13));
        ASSERT_EQ(d.pag.detPag.size(), 1u);
        // One payment detail is read, with tPag kept as the text "01".
        EXPECT_EQ(d.pag.detPag[0].tPag, QStringLiteral("01"));
    }
    {
        // A TXT with padded fields and empty totals.
        const Documento d = unico(QStringLiteral("nfephp-org__sped-nfe__NFe_55_400_1.txt"));
        EXPECT_EQ(d.ide.cUF, 35); // written "35 "
        // An empty EAN field gives an empty string, and an empty infCpl likewise.
        EXPECT_EQ(d.det.at(0).prod.cEAN, QString());
        EXPECT_EQ(d.det.at(0).prod.uCom, QStringLiteral("MI"));
        EXPECT_DOUBLE_EQ(d.det.at(0).prod.qCom, 0.4);
        EXPECT_DOUBLE_EQ(d.total.ICMSTot.vNF, 0.0);
        EXPECT_EQ(d.infAdic.infCpl, QString());
        EXPECT_FALSE(d.infAdic.infAdFisco.isEmpty());
        // Seven references in written order: index 3 is a paper note (refNF), 4 a CT-e key, 5 a
        // producer note (refNFP) and 6 a fiscal coupon (refECF), each in its own slots.
        ASSERT_EQ(d.ide.NFref.size(), 7u);
        EXPECT_EQ(d.ide.NFref[3].refNF.nNF, 587878);
        EXPECT_EQ(d.ide.NFref[3].refNF.AAMM, QStringLiteral("1412"));
        EXPECT_EQ(d.ide.NFref[3].refNF.mod, 1);
        EXPECT_EQ(d.ide.NFref[4].refCTe, QStringLiteral("35150268252816000146570010000016161002008472"));
        EXPECT_EQ(d.ide.NFref[5].refNFP.mod, QStringLiteral("04"));
        EXPECT_EQ(d.ide.NFref[5].refNFP.CPF, QStringLiteral("00431733813"));
        EXPECT_EQ(d.ide.NFref[5].refNFP.IE, QStringLiteral("ISENTO"));
        EXPECT_EQ(d.ide.NFref[6].refECF.mod, QStringLiteral("2C"));
        EXPECT_EQ(d.ide.NFref[6].refECF.nCOO, QStringLiteral("114"));
        EXPECT_EQ(d.cobr.dup.at(1).dVenc, QDate(2017, 9, 2));
        EXPECT_DOUBLE_EQ(d.cobr.dup.at(3).vDup, 124.20);
    }
}

// The same infNFe body is wrapped three ways, and every wrapping must give the same values.
TEST(LeitorNfe, FormasDoXml)
{
    // dhEmi is 23:30 at -03:00, which is already the next day in UTC. The name has an escaped
    // ampersand, the only item has nItem 7, and vProd is negative.
    const QByteArray corpo =
        "<infNFe versao=\"4.00\" Id=\"NFe11111111111111111111111111111111111111111111\">"
        "<ide><cUF>35</cUF><nNF>12</nNF><serie>1</serie><dhEmi>2024-06-01T23:30:00-03:00</dhEmi></ide>"
        "<emit><CNPJ>1</CNPJ><xNome>A &amp; B</xNome><CRT>3</CRT></emit>"
        "<det nItem=\"7\"><prod><cProd>X</cProd><CFOP>5102</CFOP><vProd>-3.50</vProd></prod></det>"
        "</infNFe>";
    struct Caso {
        const char* nome;
        QByteArray xml;
    };
    const std::vector<Caso> casos = {
        {"nfe sem protocolo", "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + corpo + "</NFe>"},
        {"prefixado", QByteArray("<n:nfeProc xmlns:n=\"http://www.portalfiscal.inf.br/nfe\"><n:NFe>")
                          + QByteArray(corpo).replace("<", "<n:").replace("<n:/", "</n:")
                          + "</n:NFe></n:nfeProc>"},
        {"bom e declaracao", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc><NFe>" + corpo
                                 + "</NFe></nfeProc>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Documento d = leXml(c.xml);
        EXPECT_EQ(d.ide.nNF, 12);
        EXPECT_EQ(d.ide.dEmi, QDate(2024, 6, 1)); // the written date, not UTC's
        EXPECT_EQ(d.emit.xNome, QStringLiteral("A & B"));
        ASSERT_EQ(d.det.size(), 1u);
        EXPECT_EQ(d.det[0].nItem, 7);
        // A negative amount is accepted and read as written.
        EXPECT_DOUBLE_EQ(d.det[0].prod.vProd, -3.5);
        // The key is the Id with its "NFe" prefix removed.
        EXPECT_EQ(d.chave(), QStringLiteral("11111111111111111111111111111111111111111111"));
    }
}

// What the printed form shows besides the loader's values: volumes, vehicle,
// the moment of the authorisation and of the exit, the interstate totals.
TEST(LeitorNfe, DadosDoFormularioImpresso)
{
    // A full sample for volumes and the protocol's moment, then a synthetic note for the fields
    // that sample lacks.
    const Documento d = leXml(apoio::leFixture(QStringLiteral("nfephp-org__sped-da__nfe.xml")));
    ASSERT_EQ(d.transp.vol.size(), 1u);
    EXPECT_DOUBLE_EQ(d.transp.vol[0].qVol, 1015);
    EXPECT_DOUBLE_EQ(d.transp.vol[0].pesoB, 3924.188);
    EXPECT_DOUBLE_EQ(d.transp.vol[0].pesoL, 3445.132);
    EXPECT_EQ(d.protNFe.dRecbto, QDate(2025, 5, 12));
    EXPECT_EQ(d.protNFe.hRecbto, QTime(13, 59, 47));   // as written, the offset ignored
    EXPECT_EQ(d.ide.tpEmis, 1);

    // dhSaiEnt must be split into date and time; the interstate totals, the vehicle and two vol
    // groups are read. The second vol has only qVol, and there is no protocol.
    const QByteArray x =
        "<NFe><infNFe versao=\"4.00\" Id=\"NFe1\"><ide><nNF>1</nNF><dhSaiEnt>2024-06-02T08:15:00-03:00</dhSaiEnt></ide>"
        "<emit><CNPJ>1</CNPJ></emit><total><ICMSTot><vFCPUFDest>1.10</vFCPUFDest><vICMSUFDest>2.20</vICMSUFDest>"
        "<vICMSUFRemet>3.30</vICMSUFRemet></ICMSTot></total><transp><modFrete>0</modFrete>"
        "<veicTransp><placa>ABC1D23</placa><UF>PR</UF><RNTC>123</RNTC></veicTransp>"
        "<vol><qVol>2</qVol><esp>CAIXA</esp><marca>M</marca><nVol>1-2</nVol></vol><vol><qVol>1</qVol></vol>"
        "</transp></infNFe></NFe>";
    const Documento e = leXml(x);
    EXPECT_EQ(e.ide.dSaiEnt, QDate(2024, 6, 2));
    EXPECT_EQ(e.ide.hSaiEnt, QTime(8, 15));
    EXPECT_DOUBLE_EQ(e.total.ICMSTot.vFCPUFDest, 1.10);
    EXPECT_DOUBLE_EQ(e.total.ICMSTot.vICMSUFDest, 2.20);
    EXPECT_DOUBLE_EQ(e.total.ICMSTot.vICMSUFRemet, 3.30);
    EXPECT_EQ(e.transp.veicTransp.placa, QStringLiteral("ABC1D23"));
    EXPECT_EQ(e.transp.veicTransp.UF, QStringLiteral("PR"));
    ASSERT_EQ(e.transp.vol.size(), 2u);
    EXPECT_EQ(e.transp.vol[0].esp, QStringLiteral("CAIXA"));
    EXPECT_EQ(e.transp.vol[0].nVol, QStringLiteral("1-2"));
    // Without protNFe the reception date stays invalid.
    EXPECT_FALSE(e.protNFe.dRecbto.isValid());
}

TEST(LeitorNfe, NumerosIndependemDaLocalidade)
{
    struct Caso {
        const char* texto;
        double valor;
        bool erro;
    };
    // Each row gives text, the expected value, or true when numero must throw. Accepted: empty as
    // 0, surrounding spaces, a leading minus. Refused: a decimal comma, an exponent, inf, nan,
    // hex, two dots, a lone minus, and the 16-digit integer, while 99999999999999.99 passes.
    const std::vector<Caso> casos = {
        {"", 0, false},        {"12.34", 12.34, false}, {" 7 ", 7, false},
        {"-1.5", -1.5, false}, {"1,5", 0, true},        {"1e5", 0, true},
        {"inf", 0, true},      {"nan", 0, true},        {"0x10", 0, true},
        {"1.2.3", 0, true},    {"-", 0, true},          {"1000000000000000", 0, true},
        {"99999999999999.99", 99999999999999.99, false},
    };
    const QByteArray antes = setlocale(LC_NUMERIC, nullptr);
    // If pt_BR is not installed the call fails, and the cases run under the unchanged locale.
    setlocale(LC_NUMERIC, "pt_BR.UTF-8"); // a comma locale, when installed
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        if (c.erro) {
            EXPECT_THROW(numero(QString::fromLatin1(c.texto), QStringLiteral("x")), ErroLeitura);
        } else {
            EXPECT_DOUBLE_EQ(numero(QString::fromLatin1(c.texto), QStringLiteral("x")), c.valor);
        }
    }
    setlocale(LC_NUMERIC, antes.constData());
}

// The emitter and the recipient come out alike from the XML and from the
// TXT, whose records split them (name, document, address); the emitter's
// document falls back to its CPF; the tax regime is read for the emitter
// alone, so a stray CRT in the recipient refuses nothing.
TEST(LeitorNfe, ParticipantesNasDuasFormas)
{
    // The emitter is identified by CPF alone and has a full address. The recipient has a CNPJ, an
    // email and a non-numeric CRT that must be ignored.
    const QByteArray xml =
        "<NFe><infNFe versao=\"4.00\" Id=\"NFe35240612345678909000550010000000011000000010\"><ide><nNF>1</nNF></ide>"
        "<emit><CPF>12345678909</CPF><xNome>Pessoa Fisica</xNome><IE>ISENTO</IE><CRT>1</CRT><enderEmit>"
        "<xLgr>Rua A</xLgr><nro>10</nro><xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun>"
        "<UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit></emit>"
        "<dest><CNPJ>11222333000181</CNPJ><xNome>Comprador</xNome><email>compras@exemplo.com</email><CRT>x</CRT>"
        "<enderDest><xLgr>Av. B</xLgr><nro>2</nro><xBairro>Porto</xBairro><cMun>3304557</cMun>"
        "<xMun>Rio de Janeiro</xMun><UF>RJ</UF><CEP>20000000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
        "</enderDest></dest></infNFe></NFe>";
    // The same parties in TXT: records C, C02A and C05 give the emitter's name fields, CPF and
    // address; E, E02 and E05 give the recipient's.
    const QByteArray txt = "NOTAFISCAL|1|\n"
                           "A|4.00|NFe35240612345678909000550010000000011000000010|\n"
                           "C|Pessoa Fisica||ISENTO||||1|\n"
                           "C02A|12345678909|\n"
                           "C05|Rua A|10||Centro|3550308|Sao Paulo|SP|01001000|1058|BRASIL||\n"
                           "E|Comprador|9||||compras@exemplo.com|\n"
                           "E02|11222333000181|\n"
                           "E05|Av. B|2||Porto|3304557|Rio de Janeiro|RJ|20000000|1058|BRASIL||\n";
    // Both forms go through le, which picks the reader, and must give identical participants.
    for (const QByteArray& conteudo : {xml, txt}) {
        // The first 12 bytes tell the two runs apart in a failure: "<NFe><infNFe" or
        // "NOTAFISCAL|1".
        SCOPED_TRACE(conteudo.left(12).toStdString());
        const auto docs = le(conteudo);
        ASSERT_EQ(docs.size(), 1u);
        const Participante& e = docs.front().emit;
        EXPECT_TRUE(e.presente);
        EXPECT_EQ(e.documento(), QStringLiteral("12345678909"));
        EXPECT_EQ(e.xNome, QStringLiteral("Pessoa Fisica"));
        EXPECT_EQ(e.IE, QStringLiteral("ISENTO"));
        EXPECT_EQ(e.CRT, 1);
        EXPECT_EQ(e.endereco.xBairro, QStringLiteral("Centro"));
        EXPECT_EQ(e.endereco.cMun, 3550308);
        EXPECT_EQ(e.endereco.UF, QStringLiteral("SP"));
        EXPECT_EQ(e.endereco.cPais, 1058);
        const Participante& d = docs.front().dest;
        EXPECT_TRUE(d.presente);
        EXPECT_EQ(d.documento(), QStringLiteral("11222333000181"));
        EXPECT_EQ(d.email, QStringLiteral("compras@exemplo.com"));
        // The recipient's CRT stays 0 in both forms, despite the "x" in the XML.
        EXPECT_EQ(d.CRT, 0);
        EXPECT_EQ(d.endereco.xMun, QStringLiteral("Rio de Janeiro"));
        EXPECT_EQ(d.endereco.UF, QStringLiteral("RJ"));
    }
    // Without a recipient the party is absent, not an empty one taken as read.
    QByteArray semDest = xml;
    // Removes the whole <dest> element: the length is the end tag's position plus 7 (the length of
    // "</dest>") minus the start position.
    semDest.remove(semDest.indexOf("<dest>"), semDest.indexOf("</dest>") + 7 - semDest.indexOf("<dest>"));
    EXPECT_FALSE(le(semDest).front().dest.presente);
    // The emitter's own values are checked, and named in the refusal.
    for (const auto& [de, para, campo] :
         {std::tuple{"<CRT>1</CRT>", "<CRT>um</CRT>", "emit/CRT"},
          std::tuple{"<cMun>3550308</cMun>", "<cMun>SP</cMun>", "enderEmit/cMun"},
          std::tuple{"<cMun>3304557</cMun>", "<cMun>RJ</cMun>", "enderDest/cMun"}}) {
        QByteArray ruim = xml;
        ruim.replace(de, para);
        try {
            (void)le(ruim);
            ADD_FAILURE() << "aceitou " << para;
        } catch (const ErroLeitura& e) {
            EXPECT_TRUE(e.texto().contains(QString::fromLatin1(campo))) << e.texto().toStdString();
        }
    }
}

// Malformed inputs end in ErroLeitura with a text, never in a crash or a
// half-read document presented as good.
TEST(LeitorNfe, EntradasMalformadasSaoRecusadas)
{
    // Two valid fixtures, one XML and one TXT, are the bases for single-change variants.
    const QByteArray bom = apoio::leFixture(QStringLiteral("nfephp-org__sped-nfe__nfe_layout4_com_prot.xml"));
    const QByteArray txt = apoio::leFixture(QStringLiteral("nfephp-org__sped-nfe__nfe_4.00_local_01.txt"));
    struct Caso {
        const char* nome;
        QByteArray dados;
    };
    QByteArray txtLixo = txt;
    // Control and high bytes go into a numeric field of a TXT line.
    txtLixo.replace("W02|55.84|", "W02|5\x01\xff\x80z|");
    QByteArray txtEnorme = txt;
    // An installment value of 401 digits.
    txtEnorme.replace("Y07|001|2018-08-13|116.39|", "Y07|001|2018-08-13|1" + QByteArray(400, '9') + "|");
    QByteArray xmlEnorme = bom;
    // 1e999 is written with an exponent and exceeds the double range.
    xmlEnorme.replace("<vNF>500.00</vNF>", "<vNF>1e999</vNF>");
    QByteArray xmlData = bom;
    // February 30 does not exist, so the installment date must be refused.
    xmlData.replace("<dVenc>2018-12-31</dVenc>", "<dVenc>2018-02-30</dVenc>");
    QByteArray semEmit = bom;
    // Renaming the emit element leaves the note without an emitter.
    semEmit.replace("<emit>", "<emitX>").replace("</emit>", "</emitX>");
    // Internal entities referenced in nNF; since no entity is expanded, nNF holds non-numeric text
    // and the note is refused.
    QByteArray bomba = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                       "<nfeProc><NFe><infNFe><ide><nNF>&b;</nNF></ide></infNFe></NFe></nfeProc>";
    // The last three TXT cases check record order: A is required, items need a preceding H, and
    // BA14 needs a preceding BA10.
    const std::vector<Caso> casos = {
        {"vazio", QByteArray()},
        {"xml truncado", bom.left(bom.size() / 2)},
        {"raiz errada", apoio::leFixture(QStringLiteral("Engenere__BrazilFiscalReport__dacte_test_1.xml"))},
        {"texto qualquer", "isto nao e uma nfe"},
        {"bytes aleatorios em linha txt", txtLixo},
        {"numero enorme no txt", txtEnorme},
        {"numero enorme no xml", xmlEnorme},
        {"data impossivel", xmlData},
        {"sem emit", semEmit},
        {"entidade externa", bomba},
        {"txt sem registro A", "NOTAFISCAL|1|\nB|35|1|x|55|1|1|2018-01-01||\n"},
        {"txt item antes de H", "NOTAFISCAL|1|\nA|4.00|NFe1|\nI|1||x|1||5102|UN|1|1|1|\n"},
        {"txt BA14 sem BA10", "NOTAFISCAL|1|\nA|4.00|NFe1|\nBA|\nBA14|123|\n"},
    };
    // Only a non-empty error text is required here; the field named in it is not checked.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            (void)le(c.dados);
            ADD_FAILURE() << "aceitou entrada malformada";
        } catch (const ErroLeitura& e) {
            EXPECT_FALSE(e.texto().isEmpty());
        }
    }
}

TEST(LeitorNfe, ArquivoIlegivel)
{
    // A random suffix in the temp folder makes the name unlikely to exist; a missing file must
    // throw ErroLeitura, not give an empty result.
    EXPECT_THROW(leArquivo(QDir::temp().filePath(QStringLiteral("nao-existe-%1.xml")).arg(rand())), ErroLeitura);
}
