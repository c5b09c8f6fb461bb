// Reader of the CT-e XML, against the public sample files and a set of
// malformed inputs.

#include "amostras_cte.h"
#include "apoio.h"
#include "cte_leitor.h"
#include "impressao.h"
#include "nfe_leitor.h"

#include <gtest/gtest.h>

using namespace amostras;
using namespace cte;

namespace {

// Bare CTe with every ICMS group variant put in by the test.
QByteArray cteMinimo(const QByteArray& icms, const QByteArray& extraIde = {}, const QByteArray& infDoc = {})
{
    // Builds a bare CTe with no cteProc wrapper and no protCTe, so the key can only come from
    // infCte/@Id. ide is fixed at tpCTe 2, CFOP 5353 and SP to SP, and vPrest holds 10.00. The
    // arguments are spliced in raw: icms inside imp/ICMS, extraIde just before </ide>, infDoc
    // inside infCTeNorm/infDoc. The result starts with a 21-byte XML declaration, which the entity
    // test strips.
    return "<?xml version=\"1.0\"?><CTe xmlns=\"http://www.portalfiscal.inf.br/cte\">"
           "<infCte versao=\"3.00\" Id=\"CTe35200112345678000199570010000000011000000019\">"
           "<ide><cUF>35</cUF><CFOP>5353</CFOP><natOp>FRETE</natOp><mod>57</mod><serie>1</serie><nCT>1</nCT>"
           "<dhEmi>2020-01-15T10:00:00-03:00</dhEmi><tpCTe>2</tpCTe><UFIni>SP</UFIni><UFFim>SP</UFFim>"
        + extraIde
        + "</ide><emit><CNPJ>12345678000199</CNPJ><xNome>T</xNome><enderEmit><cMun>3550308</cMun><UF>SP</UF>"
          "</enderEmit></emit><vPrest><vTPrest>10.00</vTPrest><vRec>10.00</vRec></vPrest><imp><ICMS>"
        + icms + "</ICMS></imp><infCTeNorm><infDoc>" + infDoc + "</infDoc></infCTeNorm></infCte></CTe>";
}

} // namespace

// Every CT-e sample reads, with the values the loader uses.
TEST(LeitorCte, TodasAsAmostras)
{
    // One row per CT-e sample; every field is compared exactly for every row, so a value the
    // sample lacks is written as 0, an empty count or false.
    struct Caso {
        const char* arquivo;
        const char* versao;
        const char* chave;      // after the fallback to infCte/@Id
        qint64 nCT;
        const char* cfop;
        const char* ufIni;
        const char* ufFim;
        // The payer code as read, 0 to 4; kOutros gives 4 and kCancelado gives 3.
        int toma;
        // The name of the ICMS group element, kept apart from its CST: kMulti expects group ICMS45
        // with CST 40, and kProcCanc expects ICMSSN with CST 90.
        const char* grupo;
        const char* cst;
        double vTPrest, vBC, pICMS, vICMS;
        // Counts of infNFe keys, infOutros entries and ObsCont notes; kMulti expects 29 keys and 8
        // notes.
        size_t chavesNFe, outros, obsCont;
        // Expected value of cancelamento.presente; two samples carry a cancellation, in 3.00
        // layout.
        bool cancelado;
    };
    // kUninfe has an ICMS00 group yet expects vBC, pICMS and vICMS of 0, so the expectation
    // follows what the sample holds rather than the group's name.
    const std::vector<Caso> casos = {
        {kTeste1, "4.00", "42240302484555000343570020003396861082134657", 99203223, "6353", "SC", "SP", 0, "ICMS00",
         "00", 221.19, 221.19, 12, 26.54, 1, 0, 1, false},
        {kIcmsSt, "4.00", "42240302484555000343570020003396861082134657", 99203223, "6353", "SC", "SP", 0, "ICMS60",
         "60", 221.19, 0, 0, 0, 1, 0, 1, false},
        {kOutros, "4.00", "42240302484555000343570020003396861082134657", 99203223, "6353", "SC", "SP", 4, "ICMS00",
         "00", 221.19, 221.19, 12, 26.54, 1, 0, 1, false},
        {kMulti, "4.00", "42240302484555000343570020003396861082134657", 99203223, "6353", "SC", "SP", 0, "ICMS45",
         "40", 221.19, 0, 0, 0, 29, 0, 8, false},
        {kUninfe, "4.00", "99999999999999999999999999999999999999999999", 484, "5352", "PR", "PR", 0, "ICMS00", "00",
         104.04, 0, 0, 0, 2, 0, 0, false},
        {kCancelado, "3.00", "24210231626841000132570010000007811746401259", 781, "6353", "RN", "RO", 3, "ICMS20",
         "20", 4840.42, 2420.21, 12, 290.42, 1, 0, 0, true},
        {kProcCanc, "3.00", "41200679549135000160570260000000141828508111", 14, "5353", "PR", "PR", 0, "ICMSSN", "90",
         100.00, 0, 0, 0, 0, 1, 0, true},
    };
    // Each row reads its fixture, checks the root test first, then every field the loader uses.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const QByteArray b = apoio::leFixture(QString::fromUtf8(c.arquivo));
        EXPECT_TRUE(ehCte(b));
        Documento d;
        // ASSERT stops the row if the reader refuses, so the remaining checks never run against a
        // default Documento.
        ASSERT_NO_THROW(d = leXml(b));
        EXPECT_EQ(d.versao, QString::fromUtf8(c.versao));
        EXPECT_EQ(d.chave(), QString::fromUtf8(c.chave));
        // The key is checked for validity as well as equality, including kUninfe's all-nines key.
        EXPECT_TRUE(chaveValida(d.chave()));
        EXPECT_EQ(d.ide.nCT, c.nCT);
        EXPECT_EQ(d.ide.CFOP, QString::fromUtf8(c.cfop));
        EXPECT_EQ(d.ide.UFIni, QString::fromUtf8(c.ufIni));
        EXPECT_EQ(d.ide.UFFim, QString::fromUtf8(c.ufFim));
        EXPECT_EQ(d.ide.toma, c.toma);
        // Every sample expects tpCTe 0, unlike cteMinimo, which writes 2.
        EXPECT_EQ(d.ide.tpCTe, 0);
        EXPECT_EQ(d.imp.ICMS.grupo, QString::fromUtf8(c.grupo));
        EXPECT_EQ(d.imp.ICMS.CST, QString::fromUtf8(c.cst));
        EXPECT_DOUBLE_EQ(d.vPrest.vTPrest, c.vTPrest);
        EXPECT_DOUBLE_EQ(d.imp.ICMS.vBC, c.vBC);
        EXPECT_DOUBLE_EQ(d.imp.ICMS.pICMS, c.pICMS);
        EXPECT_DOUBLE_EQ(d.imp.ICMS.vICMS, c.vICMS);
        EXPECT_EQ(d.infDoc.infNFe.size(), c.chavesNFe);
        // No sample has a paper note (infNF); that group is covered only by
        // CteSemProtocoloEGrupos.
        EXPECT_EQ(d.infDoc.infNF.size(), 0u);
        EXPECT_EQ(d.infDoc.infOutros.size(), c.outros);
        EXPECT_EQ(d.complemento.ObsCont.size(), c.obsCont);
        EXPECT_EQ(d.cancelamento.presente, c.cancelado);
        EXPECT_FALSE(d.emit.xNome.isEmpty());
        EXPECT_TRUE(d.ide.dEmi.isValid());
    }
}

// The details the loader copies: dates as written, the carrier's address,
// the retained substitution, the payer "other", observations in order, the
// cancellation's origin.
TEST(LeitorCte, DetalhesDasAmostras)
{
    // Each block reads one sample and checks the fields TodasAsAmostras does not.
    const Documento t = leXml(apoio::leFixture(QString::fromUtf8(kTeste1)));
    EXPECT_EQ(t.ide.dEmi, QDate(2024, 3, 27));   // the offset never moves the day
    EXPECT_EQ(t.ide.cMunIni, 4216305);
    EXPECT_EQ(t.ide.cMunFim, 3556453);
    EXPECT_EQ(t.ide.serie, 2);
    EXPECT_EQ(t.emit.CNPJ, QStringLiteral("92382301841312"));
    // emit carries its trade name, regime (CRT 1) and the full enderEmit address, down to CEP and
    // phone.
    EXPECT_EQ(t.emit.xFant, QStringLiteral("FANTASMA TRANSPORTES LTDA"));
    EXPECT_EQ(t.emit.CRT, 1);
    EXPECT_EQ(t.emit.endereco.CEP, QStringLiteral("88240000"));
    EXPECT_EQ(t.emit.endereco.xMun, QStringLiteral("SAO JOAO BATISTA"));
    EXPECT_EQ(t.emit.endereco.fone, QStringLiteral("48999000066"));
    EXPECT_EQ(t.rem.CNPJ, QStringLiteral("23924902942209"));
    // Six vPrest components are read, in addition to the total.
    EXPECT_EQ(t.vPrest.Comp.size(), 6u);
    EXPECT_EQ(t.infDoc.infNFe.front().chave, QStringLiteral("02394910232349239234934138491040891884149930"));
    ASSERT_EQ(t.complemento.ObsCont.size(), 1u);
    EXPECT_EQ(t.complemento.ObsCont.front().xCampo, QStringLiteral("Lei da Transparencia"));
    EXPECT_TRUE(t.complemento.ObsCont.front().xTexto.startsWith(QStringLiteral("O valor aproximado")));
    // The protocol's key has 34 digits; the Id gives the key.
    EXPECT_EQ(t.protCTe.chCTe, QStringLiteral("4224030248244242523254224232424242"));

    // The ICMS60 sample fills the retained-substitution slots and vCred, while vBC/pICMS/vICMS
    // stay 0, as the table expects.
    const Documento st = leXml(apoio::leFixture(QString::fromUtf8(kIcmsSt)));
    EXPECT_DOUBLE_EQ(st.imp.ICMS.vBCSTRet, 221.19);
    EXPECT_DOUBLE_EQ(st.imp.ICMS.vICMSSTRet, 20.00);
    EXPECT_DOUBLE_EQ(st.imp.ICMS.pICMSSTRet, 12.00);
    EXPECT_DOUBLE_EQ(st.imp.ICMS.vCred, 5.00);

    // With toma 4 the payer's own CNPJ and name are read from the document.
    const Documento o = leXml(apoio::leFixture(QString::fromUtf8(kOutros)));
    EXPECT_EQ(o.ide.tomaCNPJ, QStringLiteral("92382301841312"));
    EXPECT_EQ(o.ide.tomaXNome, QStringLiteral("EMPRESA TESTE LTDA"));

    const Documento m = leXml(apoio::leFixture(QString::fromUtf8(kMulti)));
    // kMulti's free observation text (xObs) is read alongside the eight ObsCont entries; entry 1
    // has the field name RESPSEG.
    EXPECT_TRUE(m.complemento.xObs.startsWith(QStringLiteral("Texto fictício para teste")));
    EXPECT_EQ(m.complemento.ObsCont.at(1).xCampo, QStringLiteral("RESPSEG"));

    // ICMS20 carries a reduced base: pRedBC 50 halves vTPrest 4840.42 to vBC 2420.21. Here the
    // cancellation and the protocol both have cStat 101.
    const Documento c20 = leXml(apoio::leFixture(QString::fromUtf8(kCancelado)));
    EXPECT_DOUBLE_EQ(c20.imp.ICMS.pRedBC, 50.00);
    EXPECT_EQ(c20.cancelamento.cStat, 101);
    EXPECT_EQ(c20.protCTe.cStat, 101);

    const Documento pc = leXml(apoio::leFixture(QString::fromUtf8(kProcCanc)));
    EXPECT_EQ(pc.protCTe.cStat, 100);            // authorised, then cancelled by the event
    EXPECT_EQ(pc.cancelamento.cStat, 135);
    EXPECT_EQ(pc.imp.ICMS.indSN, 1);
    // The "other document" entry keeps its tpDoc as the text "99".
    EXPECT_EQ(pc.infDoc.infOutros.front().tpDoc, QStringLiteral("99"));
    // This sample's sender is a person, identified by CPF instead of CNPJ.
    EXPECT_EQ(pc.rem.CPF.isEmpty(), false);
}

// A bare CTe (no protocol): the key comes from the Id; every ICMS group
// lands in its slots; the paper notes and the payer toma4 are read.
// What the printed form shows besides the loader's values: the parties'
// addresses, the cargo and its measures, the road modal, the authorisation's moment.
TEST(LeitorCte, DadosDoFormularioImpresso)
{
    // Checks the fields printed on the form, read from the same kTeste1 sample.
    const Documento t = leXml(apoio::leFixture(QString::fromUtf8(kTeste1)));
    EXPECT_EQ(t.rem.endereco.xLgr, QStringLiteral("RODOVIA SC FANTASMA"));
    EXPECT_EQ(t.rem.endereco.UF, QStringLiteral("SC"));
    EXPECT_FALSE(t.dest.endereco.xMun.isEmpty());
    EXPECT_DOUBLE_EQ(t.infCarga.vCarga, 3016.92);
    // trimmed() so surrounding spaces in the sample's product text do not fail the comparison.
    EXPECT_EQ(t.infCarga.proPred.trimmed(), QStringLiteral("FITA GOMADA SEMI-KRAFT 80MM C/REFORCO CADEADO"));
    ASSERT_GE(t.infCarga.infQ.size(), 2u);
    // infQ entries keep the unit code and measure type as text; qCarga is numeric.
    EXPECT_EQ(t.infCarga.infQ[0].cUnid, QStringLiteral("03"));
    EXPECT_EQ(t.infCarga.infQ[0].tpMed, QStringLiteral("UNIDADE"));
    EXPECT_DOUBLE_EQ(t.infCarga.infQ[0].qCarga, 14);
    EXPECT_EQ(t.infModal.RNTRC, QStringLiteral("23920392"));
    // The protocol's reception moment is split into a date and a wall-clock time.
    EXPECT_EQ(t.protCTe.dRecbto, QDate(2024, 3, 27));
    EXPECT_EQ(t.protCTe.hRecbto, QTime(20, 17, 16));
}

// Runs cteMinimo with the ICMSOutraUF group, a toma4 payer identified by CPF, one paper note and
// one NF-e key left empty.
TEST(LeitorCte, CteSemProtocoloEGrupos)
{
    // ICMSOutraUF names its fields with an OutraUF suffix, yet they are expected in the same
    // pRedBC, vBC and vICMS slots as every other group.
    const Documento d = leXml(cteMinimo(
        "<ICMSOutraUF><CST>90</CST><pRedBCOutraUF>10.00</pRedBCOutraUF><vBCOutraUF>9.00</vBCOutraUF>"
        "<pICMSOutraUF>7.00</pICMSOutraUF><vICMSOutraUF>0.63</vICMSOutraUF></ICMSOutraUF>",
        "<toma4><toma>4</toma><CPF>12345678909</CPF><xNome>OUTRO</xNome></toma4>",
        "<infNF><mod>04</mod><serie>2</serie><nDoc>778</nDoc><dEmi>2020-01-10</dEmi><vBC>0</vBC><vICMS>0</vICMS>"
        "<vBCST>0</vBCST><vST>0</vST><vProd>5.00</vProd><vNF>5.00</vNF><nCFOP>5102</nCFOP><nPeso>1</nPeso>"
        "<dPrev>2020-01-20</dPrev></infNF><infNFe><chave></chave></infNFe>"));
    EXPECT_FALSE(d.protCTe.presente);
    // Without protCTe, the key is the 44 digits of the Id after the "CTe" prefix.
    EXPECT_EQ(d.chave(), QStringLiteral("35200112345678000199570010000000011000000019"));
    EXPECT_EQ(d.ide.tpCTe, 2);
    EXPECT_EQ(d.ide.toma, 4);
    EXPECT_EQ(d.ide.tomaCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(d.imp.ICMS.grupo, QStringLiteral("ICMSOutraUF"));
    EXPECT_DOUBLE_EQ(d.imp.ICMS.pRedBC, 10.00);
    EXPECT_DOUBLE_EQ(d.imp.ICMS.vBC, 9.00);
    EXPECT_DOUBLE_EQ(d.imp.ICMS.vICMS, 0.63);
    ASSERT_EQ(d.infDoc.infNF.size(), 1u);
    EXPECT_EQ(d.infDoc.infNF.front().mod, QStringLiteral("04"));
    EXPECT_EQ(d.infDoc.infNF.front().nDoc, QStringLiteral("778"));
    // The paper note's dates are read as dates (dPrev 2020-01-20), and mod/nDoc stay text.
    EXPECT_EQ(d.infDoc.infNF.front().dPrev, QDate(2020, 1, 20));
    ASSERT_EQ(d.infDoc.infNFe.size(), 1u);
    // An empty chave is kept as one entry rather than dropped or refused.
    EXPECT_TRUE(d.infDoc.infNFe.front().chave.isEmpty());
    EXPECT_FALSE(d.cancelamento.presente);
}

// The root decides what the file is; an NF-e is not a CT-e.
TEST(LeitorCte, RaizDecideOTipo)
{
    struct Caso {
        QByteArray conteudo;
        bool cte;
    };
    // Each row pairs content with the expected answer of ehCte, which must judge by the first
    // element outside prolog, comments and DOCTYPE. A BOM, a declaration, a comment and a
    // namespace prefix are all skipped; a name that merely starts with cteProc does not count.
    const std::vector<Caso> casos = {
        {"<cteProc versao=\"4.00\"><CTe/></cteProc>", true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c -->\n<cte:CTe xmlns:cte=\"x\"><infCte/></cte:CTe>", true},
        {"<?xml version=\"1.0\"?><nfeProc><NFe><infNFe/></NFe></nfeProc>", false},
        // "cte" in a comment or a text does not make a CT-e
        {"<?xml version=\"1.0\"?><!-- cteProc --><nfeProc><x>cteProc</x></nfeProc>", false},
        {"<cteProcX/>", false},
        // markup inside a DOCTYPE's internal subset is not the root
        {"<!DOCTYPE x [<!ENTITY a \"<cteProc>\">]><nfeProc/>", false},
        {"<!DOCTYPE CTe [<!ENTITY a \"b\">]>\n<CTe/>", true},
        {"", false},
        {"<", false},
        {"no xml at all cte", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conteudo.toStdString());
        EXPECT_EQ(ehCte(c.conteudo), c.cte);
    }
    // The CT-e reader refuses an NF-e file with the NF-e reader's exception type,
    // nfe::ErroLeitura.
    EXPECT_THROW(leXml(apoio::leFixture(QStringLiteral("nfephp-org__sped-nfe__nfe_layout4_com_prot.xml"))), nfe::ErroLeitura);
}

// The parties of a CT-e: the emitter with its address and regime; sender,
// dispatcher, receiver and recipient present only when written, with their
// CNPJ or a person's CPF, and no regime read for them.
TEST(LeitorCte, PartesDoConhecimento)
{
    // Extends cteMinimo's emitter and adds a sender with a CPF and a recipient with a CNPJ;
    // dispatcher and receiver stay absent.
    QByteArray b = cteMinimo("<ICMS00><CST>00</CST><vBC>1</vBC><pICMS>1</pICMS><vICMS>1</vICMS></ICMS00>");
    b.replace("<xNome>T</xNome>", "<IE>123</IE><xNome>T</xNome><xFant>TT</xFant><CRT>3</CRT>");
    // The sender's CRT is not numeric; the read still succeeds because CRT is read only for the
    // emitter.
    b.replace("</emit>", "</emit><rem><CPF>12345678909</CPF><xNome>REMETENTE</xNome><CRT>x</CRT></rem>"
                         "<dest><CNPJ>11222333000181</CNPJ><IE>ISENTO</IE><xNome>DESTINO</xNome></dest>");
    const Documento d = leXml(b);
    EXPECT_TRUE(d.emit.presente);
    EXPECT_EQ(d.emit.documento(), QStringLiteral("12345678000199"));
    EXPECT_EQ(d.emit.IE, QStringLiteral("123"));
    EXPECT_EQ(d.emit.xFant, QStringLiteral("TT"));
    EXPECT_EQ(d.emit.CRT, 3);
    EXPECT_EQ(d.emit.endereco.cMun, 3550308);
    EXPECT_EQ(d.emit.endereco.UF, QStringLiteral("SP"));
    EXPECT_TRUE(d.rem.presente);
    EXPECT_EQ(d.rem.documento(), QStringLiteral("12345678909"));
    EXPECT_EQ(d.rem.xNome, QStringLiteral("REMETENTE"));
    // The sender's CRT stays at its default of 0, not the "x" that was written.
    EXPECT_EQ(d.rem.CRT, 0);
    EXPECT_TRUE(d.dest.presente);
    EXPECT_EQ(d.dest.documento(), QStringLiteral("11222333000181"));
    EXPECT_EQ(d.dest.IE, QStringLiteral("ISENTO"));
    EXPECT_FALSE(d.exped.presente);
    EXPECT_FALSE(d.receb.presente);
    // An absent party gives an empty documento(), not an error.
    EXPECT_TRUE(d.receb.documento().isEmpty());

    // The same non-numeric value in the emitter's CRT must be refused, and the text must name
    // emit/CRT.
    b.replace("<CRT>3</CRT>", "<CRT>tres</CRT>");
    // try/catch instead of EXPECT_THROW, so the error text can be inspected.
    try {
        leXml(b);
        ADD_FAILURE() << "aceito";
    } catch (const nfe::ErroLeitura& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("emit/CRT"))) << e.texto().toStdString();
    }
}

// Malformed input is refused with a readable text; nothing else escapes,
// and no entity is expanded or fetched.
TEST(LeitorCte, EntradasInvalidasRecusadas)
{
    // The unaltered document must parse, so each bad case below fails only because of its own
    // change.
    const QByteArray bom = cteMinimo("<ICMS00><CST>00</CST><vBC>1</vBC><pICMS>1</pICMS><vICMS>1</vICMS></ICMS00>");
    ASSERT_NO_THROW(leXml(bom));
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        const char* trecho;   // in the error text
    };
    // Copies bom and replaces every occurrence of the first text with the second; some cases chain
    // a second replace on the copy to rename a closing tag too.
    auto troca = [&](const char* de, const char* para) {
        QByteArray b = bom;
        return b.replace(de, para);
    };
    // Each case must throw ErroLeitura whose text contains the fragment, usually the path of the
    // bad field. 1e308 is a finite value and is still refused, because it is written with an
    // exponent.
    const std::vector<Caso> casos = {
        {"vazio", "", "XML inválido"},
        {"truncado", bom.left(bom.size() / 2), "XML inválido"},
        {"sem infCte", "<cteProc><CTe/></cteProc>", "infCte"},
        {"sem ide", troca("<ide>", "<xide>").replace("</ide>", "</xide>"), "ide"},
        {"sem emit", troca("<emit>", "<xemit>").replace("</emit>", "</xemit>"), "emit"},
        {"sem vPrest", troca("<vPrest>", "<x>").replace("</vPrest>", "</x>"), "vPrest"},
        {"valor com expoente", troca("<vTPrest>10.00</vTPrest>", "<vTPrest>1e308</vTPrest>"), "vPrest/vTPrest"},
        {"valor infinito", troca("<vTPrest>10.00</vTPrest>", "<vTPrest>inf</vTPrest>"), "vTPrest"},
        {"número de texto", troca("<nCT>1</nCT>", "<nCT>abc</nCT>"), "ide/nCT"},
        {"data inválida", troca("2020-01-15T10:00:00-03:00", "2020-13-45"), "ide/dhEmi"},
        {"entidade num número", troca("<nCT>1</nCT>", "<nCT>&b;</nCT>"), "ide/nCT"},
        {"raiz errada", "<nfeProc/>", "Raiz inesperada"},
    };
    // A declared entity is never expanded: neither an external one (nothing
    // is read from the disk) nor a nested one (no expansion bomb).
    const QByteArray doctype = "<?xml version=\"1.0\"?><!DOCTYPE CTe [<!ENTITY x SYSTEM \"file:///etc/passwd\">"
                               "<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>";
    // mid(21) drops cteMinimo's own 21-byte declaration, so the new declaration and DOCTYPE come
    // first; xNome then holds references to an external entity and to a nested one.
    const Documento ent = leXml(doctype + troca("<xNome>T</xNome>", "<xNome>&x;&b;</xNome>").mid(21));
    // The references come back as literal text, which shows that neither entity was expanded.
    EXPECT_EQ(ent.emit.xNome, QStringLiteral("&x;&b;"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            // The result is discarded; reaching the next line means the input was accepted, which
            // is a failure.
            leXml(c.conteudo);
            ADD_FAILURE() << "aceito";
        } catch (const nfe::ErroLeitura& e) {
            EXPECT_TRUE(e.texto().contains(QString::fromUtf8(c.trecho))) << e.texto().toStdString();
        }
    }
}
