// Loading a CT-e into the working note, against a back office in a fresh
// database: the values of every public sample, the refusals (cancelled,
// duplicate, bad key, not a CT-e, no company), the transported documents and
// their issuer, the carrier's resolution and the freight item's match.

#include "amostras_cte.h"
#include "apoio.h"
#include "assinador.h"
#include "carga_cte.h"
#include "carga_nfe.h"
#include "dataset.h"
#include "impressao.h"
#include "log.h"
#include "nota_trabalho.h"
#include "referencias.h"
#include "retaguarda_teste.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace amostras;
using namespace nidral;

namespace {

// The access key in infCte/@Id of kTeste1, kIcmsSt and kMulti. The duplicate test books it as an
// entry note. CnpjComLetrasNoTransportadorENaChave edits the 14 characters after its state and
// year-month, 02484555000343.
const QString kChaveBfr = QStringLiteral("42240302484555000343570020003396861082134657");

// The two cancelled samples without their cancellation, to show the values
// of their groups (ICMS20, payer 3, ICMSSN, 5353 within one state).
QByteArray semCancelamento(const char* nome)
{
    QByteArray b = apoio::leFixture(nome);
    // cStat 101 makes the authorisation a cancellation. 100 makes it an ordinary authorisation, so
    // the cancelled-CT-e refusal does not fire.
    b.replace("<cStat>101</cStat>", "<cStat>100</cStat>");
    // The event block goes from its opening tag to the end of its closing one. When either tag is
    // missing, as in the sample cancelled only by cStat, nothing more is removed.
    const qsizetype i = b.indexOf("<procCancCTe>"), f = b.indexOf("</procCancCTe>");
    if (i >= 0 && f > i)
        b.remove(i, f + qsizetype(strlen("</procCancCTe>")) - i);
    return b;
}

// One CT-e load, booked to company "0001" unless a test says otherwise.
struct Carga : teste::CargaTeste {
    // Rebuilt by carrega whenever preparaNota() returns true, over the base fixture's note,
    // references and log. The refusal tests read its nomeArquivo after a load.
    std::unique_ptr<CarregadorCTe> carregador;
    // Read by the escolheEmpresa lambda at each load, so a test switches company between loads
    // just by setting it. nullopt answers with no company at all.
    std::optional<QString> empresa = QStringLiteral("0001");
    // Empty by default, which leaves Natureza_do_Frete at 3 in TodasAsAmostras.
    // NotasDePapelEEscolhas sets 2.
    std::optional<QString> natureza;
    // Raised before each write, so every load within one Carga gets a file of its own: cte1.xml,
    // cte2.xml, and so on.
    int arquivos = 0;

    // Tests booking to company 0001 rely on this row. Its CGC digits, 10232349239234, are the ones
    // the transported NF-e keys carry when the note is the company's own.
    Carga()
    {
        // The booking company, trading (its freight CFOPs convert), with the
        // mask the register writes CNPJs in.
        r.insere(QStringLiteral("CAD_EMPRESAS"), {{QStringLiteral("Codigo da Empresa"), QStringLiteral("0001")},
                                                   {QStringLiteral("Nome Fantasia Empresa"), QStringLiteral("DANIELA")},
                                                   {QStringLiteral("CGC Empresa"), QStringLiteral("10.232.349/2392-34")},
                                                   {QStringLiteral("UF Empresa"), QStringLiteral("SP")},
                                                   {QStringLiteral("Atividade"), QStringLiteral("COMERCIO")}});
    }
    bool carrega(const QByteArray& conteudo)
    {
        // When preparaNota() returns false, the loader made by an earlier call is used again with
        // its lambdas unchanged.
        if (preparaNota()) {
            carregador = std::make_unique<CarregadorCTe>(*nota, *refs, log);
            // The lambdas capture this and read empresa and natureza when the loader asks, not
            // when the loader is built.
            carregador->escolheEmpresa = [this] { return empresa; };
            carregador->escolheNaturezaFrete = [this] { return natureza; };
        }
        // The loader takes a path, so the content is first written to a .xml file. A file with
        // another extension is refused, as the end of RecusasNaoDeixamNotaParcial checks.
        return carregador->carrega(r.grava(QStringLiteral("cte%1.xml").arg(++arquivos), conteudo));
    }
    bool carregaFixture(const char* nome) { return carrega(apoio::leFixture(nome)); }
    // Rows are zero-based: row 0 holds Sequencia_do_Lancamento 1.
    QString er(int linha, const char* c)
    {
        DataSet& d = b(NotaTrabalho::NotaER);
        return d.valueAt(linha, d.fieldIndex(QString::fromLatin1(c))).toString();
    }
    // After a refusal nothing of any document is left.
    void notaVazia()
    {
        // Header, items, transported documents and the pending registrations of issuer, city,
        // state and country. x is printed on failure to tell which table kept rows.
        for (auto x : {NotaTrabalho::NotaEC, NotaTrabalho::NotaEI, NotaTrabalho::NotaER, NotaTrabalho::EmitenteCadastrar,
                       NotaTrabalho::CidadesCadastrar, NotaTrabalho::Estado, NotaTrabalho::Pais})
            EXPECT_EQ(b(x).recordCount(), 0) << x;
    }
};

} // namespace

// Every CT-e sample loads with the values of its ICMS group, its payer and
// its states; the cancelled two are loaded here without their cancellation.
TEST(CargaCte, TodasAsAmostras)
{
    // Header and item tax values are listed apart: the header holds ICMS and ST totals, while the
    // item holds rate, reduction, base and value.
    struct Caso {
        const char* arquivo;
        bool tirarCancelamento;
        const char* numero;
        const char* serie;
        const char* tipoCtr;      // "" = unset
        const char* cfo;
        double total, bcHeader, icmsHeader, bcStHeader, stHeader;
        const char* recolhimento;
        const char* tributacao;   // item Tributacao_de_ICMS
        const char* tipoTributacao;
        double aliquota, reducao, bcItem, icmsItem, bcStItem, stItem;
        int referenciados;
        QDate emissao;
        bool temSt;
    };
    const QDate bfr(2024, 3, 27);
    // kTeste1: 12% of 221.19 is 26.5428, kept as 26.54 in header and item. kCancelado: a 50%
    // reduction of 4840.42 gives the base 2420.21, and 12% of that is 290.4252, kept as 290.42.
    // kIcmsSt moves the value to the ST base (221.19, ST 20.00) with recolhimento 1 and FTemST
    // set. kMulti's ICMS45 leaves every base and value at zero.
    const std::vector<Caso> casos = {
        {kTeste1, false, "99203223", "2", "1", "2353", 221.19, 221.19, 26.54, 0, 0, "0", "D", "000", 12, 0, 221.19,
         26.54, 0, 0, 1, bfr, false},
        {kIcmsSt, false, "99203223", "2", "1", "2353", 221.19, 0, 0, 221.19, 20.00, "1", "S", "060", 12, 0, 0, 0,
         221.19, 20.00, 1, bfr, true},
        {kOutros, false, "99203223", "2", "", "2353", 221.19, 221.19, 26.54, 0, 0, "0", "D", "000", 12, 0, 221.19, 26.54,
         0, 0, 1, bfr, false},
        {kMulti, false, "99203223", "2", "1", "2353", 221.19, 0, 0, 0, 0, "0", "I", "040", 0, 0, 0, 0, 0, 0, 29, bfr, false},
        {kUninfe, false, "000484", "1", "1", "5352", 104.04, 0, 0, 0, 0, "0", "D", "000", 0, 0, 0, 0, 0, 0, 2,
         QDate(2020, 12, 4), false},
        {kCancelado, true, "000781", "1", "2", "2353", 4840.42, 2420.21, 290.42, 0, 0, "0", "D", "020", 12, 50, 2420.21,
         290.42, 0, 0, 1, QDate(2021, 2, 8), false},
        {kProcCanc, true, "000014", "26", "1", "1353", 100.00, 0, 0, 0, 0, "0", "", "", 0, 0, 0, 0, 0, 0, 0,
         QDate(2020, 6, 22), false},
    };
    // One Carga for all samples: each load replaces the previous note, as the single header row
    // after every load confirms.
    Carga t;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        // ASSERT, because a refused load leaves an empty note and every check below would fail
        // along with it.
        ASSERT_TRUE(t.carrega(c.tirarCancelamento ? semCancelamento(c.arquivo) : apoio::leFixture(c.arquivo))) << t.textoLog();
        EXPECT_EQ(t.b(NotaTrabalho::NotaEC).recordCount(), 1);
        EXPECT_EQ(t.ec("Numero_do_Documento"), QString::fromUtf8(c.numero));
        EXPECT_TRUE(t.logTem(QStringLiteral("Nº do Documento: ") + QString::fromUtf8(c.numero)));
        EXPECT_EQ(t.ec("Codigo_do_Documento"), QStringLiteral("CT-E"));
        EXPECT_EQ(t.ec("Tipo_do_Documento"), QStringLiteral("CT-E"));
        EXPECT_EQ(t.ec("Serie_do_Documento"), QString::fromUtf8(c.serie));
        EXPECT_EQ(t.ec("Tipo_de_NF"), QStringLiteral("0"));
        EXPECT_EQ(t.ec("Descricao_Tipo_NF"), QStringLiteral("NORMAL"));
        EXPECT_EQ(t.ec("Tipo_de_Pagamento"), QStringLiteral("O"));
        EXPECT_EQ(t.ec("Descricao_Tipo_Pagamento"), QStringLiteral("OUTROS"));
        EXPECT_EQ(t.ec("Tipo_de_Operacao"), QStringLiteral("O"));
        EXPECT_EQ(t.b(NotaTrabalho::NotaEC).fieldByName(QStringLiteral("Data_de_Emissao")).asDate(), c.emissao);
        EXPECT_EQ(t.b(NotaTrabalho::NotaEC).fieldByName(QStringLiteral("Data_de_Entrada")).asDate(), c.emissao);
        EXPECT_EQ(t.ec("Tipo_CTR"), QString::fromUtf8(c.tipoCtr));
        EXPECT_EQ(t.ec("CFO"), QString::fromUtf8(c.cfo));
        EXPECT_EQ(t.ec("Frete_Incluso_na_Nota"), QStringLiteral(":"));
        EXPECT_EQ(t.ec("ICMS_Sobre_Total_NF"), QStringLiteral("0"));
        EXPECT_EQ(t.ec("Natureza_do_Frete"), QStringLiteral("3"));   // lookup cancelled
        EXPECT_EQ(t.ec("Codigo_da_Empresa"), QStringLiteral("0001"));
        EXPECT_EQ(t.ec("Nome_Fantasia_Empresa"), QStringLiteral("DANIELA"));
        // A CT-e carries no goods: the document total also stands for the goods value and the net
        // goods value.
        EXPECT_DOUBLE_EQ(t.ecf("Valor_Nota_Fiscal"), c.total);
        EXPECT_DOUBLE_EQ(t.ecf("Valor_Mercadoria"), c.total);
        EXPECT_DOUBLE_EQ(t.ecf("Valor_Mercadoria_Liquido"), c.total);
        EXPECT_DOUBLE_EQ(t.ecf("Valor_BCICMS"), c.bcHeader);
        EXPECT_DOUBLE_EQ(t.ecf("Valor_ICMS"), c.icmsHeader);
        EXPECT_DOUBLE_EQ(t.ecf("Valor_BCSubstituicao_ICMS"), c.bcStHeader);
        EXPECT_DOUBLE_EQ(t.ecf("Valor_Substituicao_ICMS"), c.stHeader);
        EXPECT_EQ(t.ec("Recolhimento_Substituicao"), QString::fromUtf8(c.recolhimento));
        EXPECT_EQ(t.nota->FTemST, c.temSt);

        // Exactly one freight item per CT-e, quantity 1, priced at the whole total.
        ASSERT_EQ(t.b(NotaTrabalho::NotaEI).recordCount(), 1);
        EXPECT_EQ(t.ei("Sequencia_do_Lancamento"), QStringLiteral("1"));
        EXPECT_EQ(t.ei("Descricao_do_Item_Nota"), QStringLiteral("FRETE"));
        EXPECT_EQ(t.ei("Unidade_Fiscal"), QString());   // unmatched: cleared for the user
        EXPECT_EQ(t.ei("Tributacao_de_IPI"), QStringLiteral("N"));
        EXPECT_EQ(t.ei("IPI_CST"), QStringLiteral("03"));
        EXPECT_EQ(t.ei("Tributacao_de_ISSQN"), QStringLiteral("N"));
        EXPECT_EQ(t.ei("Tributacao_de_ICMS"), QString::fromUtf8(c.tributacao));
        EXPECT_EQ(t.ei("Tipo_Tributacao"), QString::fromUtf8(c.tipoTributacao));
        EXPECT_EQ(t.ei("CFO"), QString::fromUtf8(c.cfo));
        EXPECT_DOUBLE_EQ(t.eif("Quantidade"), 1);
        EXPECT_DOUBLE_EQ(t.eif("Preco_Unitario"), c.total);
        EXPECT_DOUBLE_EQ(t.eif("Preco_Total"), c.total);
        EXPECT_DOUBLE_EQ(t.eif("Aliquota_de_ICMS"), c.aliquota);
        EXPECT_DOUBLE_EQ(t.eif("Aliquota_Reduzida_BCICMS"), c.reducao);
        EXPECT_DOUBLE_EQ(t.eif("ICMS_BC"), c.bcItem);
        EXPECT_DOUBLE_EQ(t.eif("Valor_do_ICMS"), c.icmsItem);
        EXPECT_DOUBLE_EQ(t.eif("ICMS_ST_BC"), c.bcStItem);
        EXPECT_DOUBLE_EQ(t.eif("ICMS_ST_Valor"), c.stItem);

        // One row per transported document: kMulti's 29, and none for kProcCanc.
        EXPECT_EQ(t.b(NotaTrabalho::NotaER).recordCount(), c.referenciados);
        EXPECT_EQ(t.b(NotaTrabalho::NotaECP).recordCount(), 0);
        EXPECT_EQ(t.b(NotaTrabalho::NotaECV).recordCount(), 0);
        EXPECT_TRUE(t.logTem(QStringLiteral("Arquivo carregado !")));
    }
}

// The header's key, carrier and observation; the freight item's supplier
// code; the carrier's registration rows when the back office has none of it.
TEST(CargaCte, CabecalhoTransportadorEObservacao)
{
    Carga t;
    ASSERT_TRUE(t.carregaFixture(kMulti)) << t.textoLog();
    // The protocol's key has 34 digits: the key is infCte/@Id's.
    EXPECT_EQ(t.ec("Chave_Acesso_NFe"), kChaveBfr);
    // The carrier's CNPJ is written in the register's mask, 2.3.3/4-2.
    EXPECT_EQ(t.ec("CGC"), QStringLiteral("92.382.301/8413-12"));
    EXPECT_EQ(t.ec("Razao_Social"), QStringLiteral("FANTASMA TRANSPORTES LTDA"));
    EXPECT_EQ(t.ec("Codigo"), QStringLiteral("0001"));   // provisional, registered at posting
    EXPECT_EQ(t.ec("Cidade"), QStringLiteral("SAO JOAO BATISTA"));
    EXPECT_EQ(t.ec("UF"), QStringLiteral("SC"));
    // Municipality codes of the service's origin and destination, as the CT-e gives them.
    EXPECT_EQ(t.ec("Cod_Mun_Origem"), QStringLiteral("4216305"));
    EXPECT_EQ(t.ec("Cod_Mun_Destino"), QStringLiteral("3556453"));
    // Observation pieces are joined by CRLF. The count of separators fixes how many pieces the
    // sample yields, so a dropped or merged piece shows up.
    const QString obs = t.ec("Observacao");
    EXPECT_TRUE(obs.startsWith(QStringLiteral("Texto fictício para teste: Informação exemplo 1 - Seguradora: "
                                              "12345678901234\r\n1: Texto fictício para teste: Informação exemplo 2")))
        << obs.toStdString();
    EXPECT_TRUE(obs.contains(QStringLiteral("\r\nRESPSEG: Texto fictício para teste: Informação exemplo 3 \r\n")));
    EXPECT_EQ(obs.count(QStringLiteral("\r\n")), 9);
    // With no supplier link, the item code and the supplier code are both the carrier's CNPJ
    // digits without mask. TransportadorCadastradoEItemDoFrete registers exactly this value as
    // Codigo_Fornecedor.
    EXPECT_EQ(t.ei("Codigo_do_Item_Nota"), QStringLiteral("92382301841312"));
    EXPECT_EQ(t.ei("Codigo_Fornecedor"), QStringLiteral("92382301841312"));

    // The carrier is unknown to the back office, so it waits as one row to register, with IE, CEP
    // and address taken from the CT-e.
    DataSet& em = t.b(NotaTrabalho::EmitenteCadastrar);
    ASSERT_EQ(em.recordCount(), 1);
    EXPECT_EQ(em.asString(QStringLiteral("CGC")), QStringLiteral("92.382.301/8413-12"));
    EXPECT_EQ(em.asString(QStringLiteral("IE")), QStringLiteral("232412442"));
    EXPECT_EQ(em.asString(QStringLiteral("CEP")), QStringLiteral("88.240-000"));
    EXPECT_EQ(em.asString(QStringLiteral("Endereco")), QStringLiteral("RUA TESTE FANTASMA, 0099 "));
    EXPECT_EQ(em.asString(QStringLiteral("Pais")), QStringLiteral("BRASIL"));
    EXPECT_EQ(em.asString(QStringLiteral("Codigo")), QStringLiteral("0001"));
    DataSet& ci = t.b(NotaTrabalho::CidadesCadastrar);
    ASSERT_EQ(ci.recordCount(), 1);
    EXPECT_EQ(ci.asString(QStringLiteral("Pais")), QStringLiteral("BRASIL"));
    EXPECT_EQ(ci.asInteger(QStringLiteral("Codigo_Pais")), 1058);
    // The country and the state are unknown too and get one pending row each.
    EXPECT_EQ(t.b(NotaTrabalho::Pais).recordCount(), 1);
    EXPECT_EQ(t.b(NotaTrabalho::Estado).recordCount(), 1);
    // Each missing register is named in its own log line.
    for (const char* l : {"Pais BRASIL não cadastrado no sistema", "Estado SC não cadastrado no sistema",
                          "Cidade SAO JOAO BATISTA não cadastrada no sistema",
                          "Emitente FANTASMA TRANSPORTES LTDA não cadastrado no sistema"})
        EXPECT_TRUE(t.logTem(QString::fromUtf8(l))) << l << "\n" << t.textoLog();
}

// A registered carrier in a registered city: no pending registration; its
// supplier link names the freight item, whose tax settings come from it.
TEST(CargaCte, TransportadorCadastradoEItemDoFrete)
{
    Carga t;
    // Country, state and city are registered first, so the carrier's city resolves and nothing is
    // left pending.
    t.r.insere(QStringLiteral("CAD_PAISES"), {{QStringLiteral("Pais"), QStringLiteral("BRASIL")}, {QStringLiteral("Codigo_Pais"), 1058}});
    t.r.insere(QStringLiteral("VEN_ESTADOS"), {{QStringLiteral("UF"), QStringLiteral("SC")}, {QStringLiteral("Codigo_UF"), 42}});
    t.r.insere(QStringLiteral("CAD_CIDADES"), {{QStringLiteral("Cidade"), QStringLiteral("SAO JOAO BATISTA")},
                                                {QStringLiteral("UF"), QStringLiteral("SC")},
                                                {QStringLiteral("Codigo_Cidade"), 4216305},
                                                {QStringLiteral("Codigo_Pais"), 1058},
                                                {QStringLiteral("Pais"), QStringLiteral("BRASIL")}});
    // The carrier is found by its masked CGC. The register's shorter Razao Social replaces the
    // CT-e's name on the header, and its Codigo 5010 replaces the provisional 0001.
    t.r.insere(QStringLiteral("CAD_DESTINAT"), {{QStringLiteral("Codigo"), QStringLiteral("5010")},
                                                 {QStringLiteral("CGC"), QStringLiteral("92.382.301/8413-12")},
                                                 {QStringLiteral("Razao Social"), QStringLiteral("FANTASMA TRANSPORTES")},
                                                 {QStringLiteral("Nome Fantasia EmitDest"), QStringLiteral("FANTASMA")},
                                                 {QStringLiteral("Cidade"), QStringLiteral("SAO JOAO BATISTA")},
                                                 {QStringLiteral("UF"), QStringLiteral("SC")}});
    t.r.insere(QStringLiteral("EST_ITENS"), {{QStringLiteral("Codigo do Item"), QStringLiteral("0000000005")},
                                              {QStringLiteral("Descricao do Item"), QStringLiteral("FRETE")},
                                              {QStringLiteral("Tipo do Item"), QStringLiteral("F")},
                                              {QStringLiteral("Unidade Fiscal"), QStringLiteral("UN")},
                                              {QStringLiteral("Unidade Interna"), QStringLiteral("UN")},
                                              {QStringLiteral("Codigo de Barras"), QStringLiteral("7890000000001")},
                                              {QStringLiteral("Inativo"), QStringLiteral("N")}});
    // Supplier link: Codigo is the carrier's code and Codigo_Fornecedor the carrier's unmasked
    // CNPJ, the freight item's supplier code. Through it the item becomes 0000000005, and
    // description and tax columns come from this row.
    t.r.insere(QStringLiteral("EST_FORNPROD"), {{QStringLiteral("Codigo"), QStringLiteral("5010")},
                                                 {QStringLiteral("Codigo_Fornecedor"), QStringLiteral("92382301841312")},
                                                 {QStringLiteral("Codigo do Item"), QStringLiteral("0000000005")},
                                                 {QStringLiteral("Descricao do Item"), QStringLiteral("FRETE SOBRE COMPRAS")},
                                                 {QStringLiteral("Unidade Entrada"), QStringLiteral("UN")},
                                                 {QStringLiteral("Tributacao de ICMS"), QStringLiteral("D")},
                                                 {QStringLiteral("Tipo Tributacao"), QStringLiteral("090")},
                                                 {QStringLiteral("IPI_CST"), QStringLiteral("49")},
                                                 {QStringLiteral("PIS_CST"), QStringLiteral("50")},
                                                 {QStringLiteral("CFO"), QStringLiteral("2353")}});
    ASSERT_TRUE(t.carregaFixture(kTeste1)) << t.textoLog();
    EXPECT_EQ(t.ec("Codigo"), QStringLiteral("5010"));
    EXPECT_EQ(t.ec("Razao_Social"), QStringLiteral("FANTASMA TRANSPORTES"));
    for (auto x : {NotaTrabalho::EmitenteCadastrar, NotaTrabalho::CidadesCadastrar, NotaTrabalho::Estado, NotaTrabalho::Pais})
        EXPECT_EQ(t.b(x).recordCount(), 0) << x;
    // The city is resolved instead of pending and is kept among the known cities.
    EXPECT_EQ(t.b(NotaTrabalho::CidadesConhecidas).recordCount(), 1);
    EXPECT_FALSE(t.logTem(QStringLiteral("não cadastrad"))) << t.textoLog();
    // Set once the carrier is found in the register.
    ASSERT_TRUE(t.nota->FEmitente);

    EXPECT_EQ(t.ei("Codigo_do_Item"), QStringLiteral("0000000005"));
    // The description is the link's, not the item register's FRETE.
    EXPECT_EQ(t.ei("Descricao_do_Item"), QStringLiteral("FRETE SOBRE COMPRAS"));
    EXPECT_EQ(t.ei("Tipo_do_Item"), QStringLiteral("F"));
    EXPECT_EQ(t.ei("Tipo_Tributacao"), QStringLiteral("090"));   // document's origin + the register's CST
    EXPECT_EQ(t.ei("PIS_CST"), QStringLiteral("50"));
    EXPECT_EQ(t.ei("PIS_CST_Aux"), QStringLiteral("C"));
    EXPECT_EQ(t.ei("IPI_CST"), QStringLiteral("49"));
    EXPECT_EQ(t.ei("CD_Barras_Item_CAD"), QString());            // no barcode column for the freight
    // The referenced NF-e's state code "02" is no state; no participant.
    EXPECT_EQ(t.er(0, "UF"), QString());
}

// The transported NF-e: cut by position, issued by the company when the
// key's CNPJ digits are the company's (the sale gives the customer), else
// by another issuer (an entry note already booked gives the supplier).
TEST(CargaCte, DocumentosTransportados)
{
    Carga t;
    // Cut by position: state 02, four year-month digits, CNPJ 10232349239234 (the company's CGC
    // unmasked), model 93, series 413, number 849104089. The row-0 expectations below follow from
    // this cut. The model is taken as it stands, not checked.
    const QString propria = QStringLiteral("02394910232349239234934138491040891884149930");   // CNPJ 10232349239234
    // A key whose CNPJ digits are not the company's. Its first two digits, 21, match the state row
    // inserted below.
    const QString terceiro = QStringLiteral("21421432123787842376346723647623767432762367");
    // A sale already booked under the company's own key. It supplies the customer, its IE and the
    // exit date that row 0 expects.
    t.r.insere(QStringLiteral("VEN_NOTAC"), {{QStringLiteral("Codigo da Empresa"), QStringLiteral("0001")},
                                              {QStringLiteral("Numero do Documento"), QStringLiteral("413849")},
                                              {QStringLiteral("Chave_Acesso_NFe"), propria},
                                              {QStringLiteral("Data de Saida"), QDate(2024, 3, 20)},
                                              {QStringLiteral("CGC"), QStringLiteral("11.222.333/0001-81")},
                                              {QStringLiteral("IE"), QStringLiteral("123")},
                                              {QStringLiteral("Codigo"), QStringLiteral("0007")},
                                              {QStringLiteral("Razao Social"), QStringLiteral("MERCADO BOM PRECO")}});
    // An entry note booked under the third party's key. It supplies the supplier and the entry
    // date.
    t.r.insere(QStringLiteral("EST_NOTAEC"), {{QStringLiteral("Numero do Lancamento"), QStringLiteral("000900")},
                                               {QStringLiteral("Chave_Acesso_NFe"), terceiro},
                                               {QStringLiteral("Data de Entrada"), QDate(2024, 3, 1)},
                                               {QStringLiteral("CGC"), QStringLiteral("34.128.745/0001-52")},
                                               {QStringLiteral("Codigo"), QStringLiteral("5000")},
                                               {QStringLiteral("Razao Social"), QStringLiteral("ALIMENTOS LTDA.")}});
    // Codigo_UF 21 maps the key's leading 21 to MS.
    t.r.insere(QStringLiteral("VEN_ESTADOS"), {{QStringLiteral("UF"), QStringLiteral("MS")}, {QStringLiteral("Codigo_UF"), 21}});
    ASSERT_TRUE(t.carregaFixture(kMulti)) << t.textoLog();
    DataSet& er = t.b(NotaTrabalho::NotaER);
    // The sample lists 29 keys, one row each, numbered from 1 in document order.
    ASSERT_EQ(er.recordCount(), 29);
    // Row 1: the company's own sale.
    EXPECT_EQ(t.er(0, "Sequencia_do_Lancamento"), QStringLiteral("1"));
    EXPECT_EQ(t.er(0, "Chave_Acesso"), propria);
    EXPECT_EQ(t.er(0, "Modelo_Documento"), QStringLiteral("93"));
    EXPECT_EQ(t.er(0, "Serie_Documento"), QStringLiteral("413"));
    EXPECT_EQ(t.er(0, "Numero_Documento"), QStringLiteral("849104089"));
    EXPECT_EQ(t.er(0, "IND_EMIT"), QStringLiteral("0"));
    EXPECT_EQ(t.er(0, "Codigo_Participante"), QStringLiteral("0007"));
    EXPECT_EQ(t.er(0, "Nome_Participante"), QStringLiteral("MERCADO BOM PRECO"));
    EXPECT_EQ(t.er(0, "CNPJ_CPF"), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(t.er(0, "IE"), QStringLiteral("123"));
    EXPECT_EQ(er.valueAt(0, er.fieldIndex(QStringLiteral("Data_Documento"))).toDate(), QDate(2024, 3, 20));
    // Every other key is another issuer's; the booked one names its supplier.
    int terceiros = 0, achados = 0;
    // Every row after the first continues the numbering and is marked as another issuer's, whether
    // or not its key is booked.
    for (int l = 1; l < er.recordCount(); ++l) {
        EXPECT_EQ(t.er(l, "Sequencia_do_Lancamento"), QString::number(l + 1));
        EXPECT_EQ(t.er(l, "IND_EMIT"), QStringLiteral("1"));
        ++terceiros;
        if (t.er(l, "Chave_Acesso") == terceiro) {
            ++achados;
            EXPECT_EQ(t.er(l, "Codigo_Participante"), QStringLiteral("5000"));
            EXPECT_EQ(t.er(l, "Nome_Participante"), QStringLiteral("ALIMENTOS LTDA."));
            EXPECT_EQ(t.er(l, "UF"), QStringLiteral("MS"));
            EXPECT_EQ(er.valueAt(l, er.fieldIndex(QStringLiteral("Data_Documento"))).toDate(), QDate(2024, 3, 1));
        }
    }
    EXPECT_EQ(terceiros, 28);
    EXPECT_EQ(achados, 6);   // the key repeats in the document, one row each
}

// Paper notes take their issuer from the sender, never from the key of an
// NF-e read before them; an empty key keeps only the numbering; a malformed
// key is not cut. The document's kind (tpCTe 2) and the lookups' answers.
TEST(CargaCte, NotasDePapelEEscolhas)
{
    QByteArray b = apoio::leFixture(kTeste1);
    // tpCTe 2 makes the header an annulment: Tipo_de_NF 2, described as ANULACAO.
    b.replace("<tpCTe>0</tpCTe>", "<tpCTe>2</tpCTe>");
    // A street as long as the CT-e layout allows: the carrier's address is
    // cut to its column, and the log says so.
    b.replace("<xLgr>RUA TESTE FANTASMA</xLgr>", "<xLgr>" + QByteArray(200, 'R') + "</xLgr>");
    // The sender is the company itself; the NF-e before the paper notes is
    // another issuer's.
    b.replace("<CNPJ>23924902942209</CNPJ>", "<CNPJ>10232349239234</CNPJ>");
    // Before this line, the sender's CNPJ becomes the company's, so a paper note, which has no
    // key, is the company's own. This line gives the NF-e before the paper notes a key whose CNPJ
    // digits (34128745000152) are not the company's, so that NF-e stays another issuer's.
    b.replace("<chave>02394910232349239234934138491040891884149930</chave>",
              "<chave>35240334128745000152550010000476491552806942</chave>");
    // Appended after the first NF-e: one with an empty key, one with the malformed key 123, then a
    // paper note with model 04, series 3, number 778 and an expected delivery date.
    b.replace("</infNFe>",
              "</infNFe><infNFe><chave></chave></infNFe><infNFe><chave>123</chave></infNFe>"
              "<infNF><mod>04</mod><serie>3</serie><nDoc>778</nDoc><dEmi>2024-03-20</dEmi><vBC>0</vBC><vICMS>0</vICMS>"
              "<vBCST>0</vBCST><vST>0</vST><vProd>5.00</vProd><vNF>5.00</vNF><nCFOP>5102</nCFOP>"
              "<dPrev>2024-03-29</dPrev></infNF>");
    Carga t;
    // The freight-nature lookup answers 2, and the header keeps that answer.
    t.natureza = QStringLiteral("2");
    ASSERT_TRUE(t.carrega(b)) << t.textoLog();
    EXPECT_EQ(t.ec("Tipo_de_NF"), QStringLiteral("2"));
    EXPECT_EQ(t.ec("Descricao_Tipo_NF"), QStringLiteral("ANULACAO"));
    EXPECT_EQ(t.b(NotaTrabalho::NotaEI).recordCount(), 1);   // still the freight item
    EXPECT_EQ(t.ec("Natureza_do_Frete"), QStringLiteral("2"));
    // The 200 characters are cut to the column's 120.
    EXPECT_EQ(t.b(NotaTrabalho::EmitenteCadastrar).asString(QStringLiteral("Endereco")), QString(120, QLatin1Char('R')));
    EXPECT_TRUE(t.logTem(QStringLiteral("Endereço do emitente cortado em 120 caracteres"))) << t.textoLog();

    DataSet& er = t.b(NotaTrabalho::NotaER);
    // One NF-e with a key, the empty and malformed ones, and the paper note make four rows.
    ASSERT_EQ(er.recordCount(), 4);
    EXPECT_EQ(t.er(0, "IND_EMIT"), QStringLiteral("1"));
    EXPECT_EQ(t.er(1, "Sequencia_do_Lancamento"), QStringLiteral("2"));
    // The empty key and the malformed one keep only their sequence number: neither is cut.
    for (const char* c : {"Chave_Acesso", "Modelo_Documento", "IND_EMIT", "Numero_Documento"}) {
        EXPECT_EQ(t.er(1, c), QString()) << c;
        EXPECT_EQ(t.er(2, c), QString()) << c;
    }
    EXPECT_TRUE(t.logTem(QStringLiteral("Chave referenciada inválida: 123")));
    EXPECT_EQ(t.er(3, "Modelo_Documento"), QStringLiteral("04"));
    EXPECT_EQ(t.er(3, "Numero_Documento"), QStringLiteral("778"));
    EXPECT_EQ(t.er(3, "Serie_Documento"), QStringLiteral("3"));
    // The paper note is of own issue (0), with the sender's CNPJ, here the company's, in mask.
    EXPECT_EQ(t.er(3, "IND_EMIT"), QStringLiteral("0"));
    EXPECT_EQ(t.er(3, "CNPJ_CPF"), QStringLiteral("10.232.349/2392-34"));
    EXPECT_EQ(er.valueAt(3, er.fieldIndex(QStringLiteral("Data_Entrega_Prevista"))).toDate(), QDate(2024, 3, 29));
}

// Refusals: each says why in the log and leaves no note, not even the part
// read before the refusal; a wrong extension leaves the earlier note.
TEST(CargaCte, RecusasNaoDeixamNotaParcial)
{
    Carga t;
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        const char* texto;
        std::optional<QString> empresa = QStringLiteral("0001");
    };
    QByteArray chaveCurta = apoio::leFixture(kTeste1);
    // The Id keeps only four digits of its key, so the 44-digit check refuses it.
    chaveCurta.replace("Id=\"CTe42240302484555000343570020003396861082134657\"", "Id=\"CTe4224\"");
    // An NF-e with a comment naming cteProc and cte. A search for those words alone would take it
    // for a CT-e.
    QByteArray nfeComCte = apoio::leFixture("nfephp-org__sped-nfe__nfe_layout4_com_prot.xml");
    nfeComCte.replace("<nfeProc", "<!-- cteProc cte --><nfeProc");
    // Cancelled by cStat and by event, a short key, an NF-e that mentions CT-e, XML cut at 3000
    // bytes, and the company missing or unregistered (0099 is not in CAD_EMPRESAS). Both company
    // cases give the same message.
    const std::vector<Caso> casos = {
        {"cancelado pelo protocolo", apoio::leFixture(kCancelado), "Arquivo não carregado ! CT-e cancelado não pode ser importado ! "},
        {"cancelado por evento", apoio::leFixture(kProcCanc), "Arquivo não carregado ! CT-e cancelado não pode ser importado ! "},
        {"chave sem 44 dígitos", chaveCurta, "Arquivo não carregado ! Chave de acesso do CT-e inválida ! "},
        {"NF-e que fala de cte", nfeComCte, "Arquivo não carregado ! Não é um XML de CT-e válido ! "},
        {"XML quebrado", apoio::leFixture(kTeste1).left(3000), "Arquivo inválido, não carregado !"},
        {"empresa não informada", apoio::leFixture(kTeste1), "Informe a Empresa ao carregar CTE ! ", std::nullopt},
        {"empresa inexistente", apoio::leFixture(kTeste1), "Informe a Empresa ao carregar CTE ! ", QStringLiteral("0099")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A good load first, so the refusal has something to leave behind.
        t.empresa = QStringLiteral("0001");
        ASSERT_TRUE(t.carregaFixture(kUninfe)) << t.textoLog();
        t.empresa = c.empresa;
        EXPECT_FALSE(t.carrega(c.conteudo));
        EXPECT_TRUE(t.logTem(QString::fromUtf8(c.texto))) << t.textoLog();
        // A refused load also forgets the file name of the earlier good load.
        EXPECT_EQ(t.carregador->nomeArquivo(), QString());
        t.notaVazia();
    }
    // Not ".XML": nothing is touched.
    t.empresa = QStringLiteral("0001");
    ASSERT_TRUE(t.carregaFixture(kUninfe));
    // Called on the loader directly with a .txt file. This refusal leaves the earlier note in
    // place, unlike the refusals above.
    EXPECT_FALSE(t.carregador->carrega(t.r.grava(QStringLiteral("cte.txt"), apoio::leFixture(kTeste1))));
    EXPECT_TRUE(t.logTem(QStringLiteral("Arquivo inválido, não carregado !")));
    EXPECT_EQ(t.b(NotaTrabalho::NotaEC).recordCount(), 1);
}

// A CT-e already in the entry notes is refused, with or without its
// envelope.
TEST(CargaCte, ChaveJaLancadaRecusada)
{
    Carga t;
    // The key of kIcmsSt, already booked as an entry note.
    t.r.insere(QStringLiteral("EST_NOTAEC"), {{QStringLiteral("Numero do Lancamento"), QStringLiteral("000001")},
                                               {QStringLiteral("Chave_Acesso_NFe"), kChaveBfr}});
    EXPECT_FALSE(t.carregaFixture(kIcmsSt));
    EXPECT_TRUE(t.logTem(QStringLiteral(
        "Arquivo não carregado\r\nCT-e já existe no sistema\r\nFaça a exclusão antes de importar novamente")))
        << t.textoLog();
    t.notaVazia();
    // The same document bare (no envelope, no authorisation): its key comes
    // from infCte/@Id, and it is refused too.
    QByteArray nu = apoio::leFixture(kTeste1);
    // Keeps from "<CTe " through the end of "</CTe>", whose 6 characters the +6 adds. The envelope
    // and the authorisation are dropped.
    nu = nu.mid(nu.indexOf("<CTe "), nu.indexOf("</CTe>") + 6 - nu.indexOf("<CTe "));
    ASSERT_TRUE(nu.startsWith("<CTe ") && nu.endsWith("</CTe>"));
    EXPECT_FALSE(t.carrega(nu));
    EXPECT_TRUE(t.logTem(QStringLiteral("CT-e já existe no sistema"))) << t.textoLog();
    // Another CT-e loads.
    EXPECT_TRUE(t.carregaFixture(kUninfe)) << t.textoLog();
}

// A carrier whose CNPJ has letters, booked by a company whose CNPJ has
// letters too: the CT-e's access key is read, the carrier keeps its 14
// characters in the mask, and the transported NF-e whose key holds the
// company's CNPJ is the company's own.
TEST(CargaCte, CnpjComLetrasNoTransportadorENaChave)
{
    Carga t;
    // A second company, 0002, whose CGC holds letters.
    t.r.insere(QStringLiteral("CAD_EMPRESAS"), {{QStringLiteral("Codigo da Empresa"), QStringLiteral("0002")},
                                               {QStringLiteral("Nome Fantasia Empresa"), QStringLiteral("ALFA")},
                                               {QStringLiteral("CGC Empresa"), QStringLiteral("12.ABC.345/01DE-35")},
                                               {QStringLiteral("UF Empresa"), QStringLiteral("SP")},
                                               {QStringLiteral("Atividade"), QStringLiteral("COMERCIO")}});
    t.empresa = QStringLiteral("0002");
    // The 14 characters after the CT-e key's state and year-month become XT9CDVWJ000172, as the
    // key check below shows. The next line puts the same value in the carrier's CNPJ element.
    QByteArray xml = teste::comOutroEmitente(apoio::leFixture(kTeste1), "02484555000343", "XT9CDVWJ000172");
    xml.replace("<CNPJ>92382301841312</CNPJ>", "<CNPJ>XT9CDVWJ000172</CNPJ>");
    // The company digits in the transported NF-e's key become company 0002's unmasked CGC, so that
    // key is the company's own.
    xml = teste::comOutroEmitente(xml, "10232349239234", "12ABC34501DE35");
    ASSERT_TRUE(t.carrega(xml)) << t.textoLog();
    // The 2.3.3/4-2 mask applies to letters as to digits: XT9CDVWJ000172 becomes
    // XT.9CD.VWJ/0001-72.
    EXPECT_EQ(t.ec("CGC"), QStringLiteral("XT.9CD.VWJ/0001-72"));
    EXPECT_TRUE(t.ec("Chave_Acesso_NFe").startsWith(QStringLiteral("422403XT9CDVWJ000172"))) << t.ec("Chave_Acesso_NFe").toStdString();
    EXPECT_EQ(t.b(NotaTrabalho::EmitenteCadastrar).asString(QStringLiteral("CGC")), QStringLiteral("XT.9CD.VWJ/0001-72"));
    ASSERT_EQ(t.b(NotaTrabalho::NotaER).recordCount(), 1);
    // 023949 followed by the company's 14 characters. Cut by position, the letters read as the
    // company's CNPJ, so IND_EMIT is 0.
    EXPECT_TRUE(t.er(0, "Chave_Acesso").startsWith(QStringLiteral("02394912ABC34501DE35"))) << t.er(0, "Chave_Acesso").toStdString();
    EXPECT_EQ(t.er(0, "IND_EMIT"), QStringLiteral("0"));
}

// The carrier's signature travels with the note: a CT-e signed with the
// carrier's certificate is "conferida", the same changed after signing
// "inválida", the public sample (unsigned) "ausente"; each load logs it.
TEST(CargaCte, AssinaturaDoTransportador)
{
    // The carrier's subject and CNPJ, with a window holding the sample's emission.
    const auto certificado =
        assinador::geraCertificado(QStringLiteral("FANTASMA TRANSPORTES:92382301841312"),
                                   QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC));
    const QByteArray assinado = assinador::assina(apoio::leFixture(kTeste1), certificado);
    QByteArray alterado = assinado;
    // The service total, inside the signed group, is changed after signing. The ASSERT confirms
    // the replace found its text.
    alterado.replace("<vTPrest>221.19</vTPrest>", "<vTPrest>2211.90</vTPrest>");
    ASSERT_NE(alterado, assinado);
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        const char* resultado;
        const char* linha;
    };
    const std::vector<Caso> casos = {
        {"assinado", assinado, "conferida",
         "Assinatura digital: conferida - certificado de FANTASMA TRANSPORTES:92382301841312, válido de 01/01/2024 a 01/01/2025"},
        {"alterado", alterado, "inválida", "Erro   : Assinatura digital: inválida - certificado de FANTASMA TRANSPORTES"},
        {"sem assinatura", apoio::leFixture(kTeste1), "ausente", "Erro   : Assinatura digital: ausente"},
    };
    Carga t;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case loads. The signature result is kept on the note and logged, with inválida and
        // ausente as error lines, but it never refuses the file.
        ASSERT_TRUE(t.carrega(c.conteudo)) << t.textoLog();
        EXPECT_EQ(t.nota->Assinatura.texto(), QString::fromUtf8(c.resultado));
        EXPECT_TRUE(t.logTem(QString::fromUtf8(c.linha))) << t.textoLog();
        EXPECT_EQ(t.b(NotaTrabalho::NotaEI).recordCount(), 1);   // loaded all the same
    }
}
