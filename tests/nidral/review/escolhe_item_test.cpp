// The manual choice of an internal item for a document item: the code's
// padding, the refusals, and the fills from the supplier-product register or
// the item master with the company's tax regime.

#include "tela_teste.h"

#include "preenche_item.h"
#include "textos_carga.h"

using namespace nidral;
using teste::Tela;

namespace {

// Items and supplier links the demo lacks: an inactive item; an item sold
// with PIS CST "06", IPI CST "50" and ST ("060"); supplier links of it whose
// taxation is "010" and "000".
void cadastrosExtras(teste::Retaguarda& r)
{
    r.insere(QStringLiteral("EST_ITENS"), {{"Codigo do Item", "0000000100"}, {"Descricao do Item", "ITEM INATIVO"},
                                           {"Inativo", "S"}, {"Tipo do Item", "M"}});
    r.insere(QStringLiteral("EST_ITENS"),
             {{"Codigo do Item", "0000000101"}, {"Descricao do Item", "REFRIGERANTE 2L"}, {"Inativo", "N"},
              {"Tipo do Item", "C"}, {"Unidade Fiscal", "UN"}, {"Unidade Interna", "CX"}, {"Unidade Entrada", "PC"},
              {"Fator de Conversao", 12.0}, {"Tipo Tributacao", "060"}, {"Tributacao de ICMS", "S"},
              {"Aliquota de ICMS", 17.0}, {"Aliquota Reduzida BCICMS", 10.0}, {"IPI_CST", "50"}, {"PIS_CST", "06"},
              {"PIS_Aliquota", 1.65}, {"COFINS_CST", "06"}, {"COFINS_Aliquota", 7.6}, {"CSOSN", "202"},
              {"NCM", "22021000"}, {"Referencia", "REF-101"}, {"Codigo de Barras", "7890000000101"}, {"DTamanho", "2L"}});
    r.insere(QStringLiteral("EST_ITEN_COM"), {{"Codigo do Item", "0000000101"}, {"Edita Descricao do Item", "S"}});
    for (const auto& [fornecedor, tributacao] : {std::pair{"SUP-010", "010"}, std::pair{"SUP-000", "000"}})
        r.insere(QStringLiteral("EST_FORNPROD"),
                 {{"Codigo", "5000"}, {"Codigo_Fornecedor", fornecedor}, {"Codigo do Item", "0000000101"},
                  {"Descricao do Item", "REFRI DO FORNECEDOR"}, {"Unidade Entrada", "FD"}, {"Fator de Conversao", 6.0},
                  {"Tipo Tributacao", tributacao}, {"Tributacao de ICMS", "S"}, {"Tributacao de IPI", "N"},
                  {"PIS_CST", "50"}, {"PIS_Aliquota", 1.65}, {"COFINS_CST", "70"}, {"COFINS_Aliquota", 7.6},
                  {"CSOSN", "101"}, {"CFO", "2403"}, {"Aliquota Reduzida BCIPI", 3.0}});
    r.insere(QStringLiteral("CAD_EMPRESAS"), {{"Codigo da Empresa", "0003"}, {"Nome Fantasia Empresa", "PRESUMIDO"},
                                              {"Tipo da Empresa", "DEBITO/CREDITO"}, {"Tributacao_Regime", "LUCRO PRESUMIDO"}});
    r.insere(QStringLiteral("CAD_EMPRESAS"), {{"Codigo da Empresa", "0004"}, {"Nome Fantasia Empresa", "OUTRA"},
                                              {"Tipo da Empresa", "ISENTA"}});
}

struct Escolha : Tela {
    Escolha() : Tela(cadastrosExtras)
    {
        EXPECT_TRUE(ativa()) << textoLog();
        EXPECT_TRUE(carrega()) << textoLog();
    }
    // Types a code into the current item, as if the document's supplier code
    // were `fornecedor`; the row stays in edit.
    void escolhe(const QString& codigo, const QString& fornecedor = QStringLiteral("SEM-LIGACAO"))
    {
        ei().edit();
        ei().setValue(QStringLiteral("Codigo_do_Item_Nota"), fornecedor);
        ei().setValue(QStringLiteral("Codigo_do_Item"), codigo);
    }
};

} // namespace

TEST(EscolheItem, Conversoes)
{
    for (const auto& [de, para] : {std::pair{"010", "060"}, {"130", "160"}, {"270", "260"}, {"000", "000"},
                                   {"060", "060"}, {"10", "10"}, {"", ""}})
        EXPECT_EQ(converteCSTSubstituicao(QString::fromLatin1(de)), QString::fromLatin1(para)) << de;
    for (const auto& [de, para] : {std::pair{"50", "00"}, {"51", "01"}, {"52", "02"}, {"53", "03"}, {"54", "04"},
                                   {"55", "05"}})
        EXPECT_EQ(ipiCSTEntrada(QString::fromLatin1(de)).value_or(QStringLiteral("nada")), QString::fromLatin1(para)) << de;
    for (const char* sem : {"49", "56", "99", "00", ""})
        EXPECT_FALSE(ipiCSTEntrada(QString::fromLatin1(sem)).has_value()) << sem;
    for (const auto& [de, para] : {std::pair{"01", "50"}, {"06", "73"}, {"07", "71"}, {"08", "74"}, {"09", "72"},
                                   {"49", "98"}, {"02", "99"}, {"99", "99"}, {"", "99"}})
        EXPECT_EQ(pisCofinsCSTEntrada(QString::fromLatin1(de)), QString::fromLatin1(para)) << de;
}

// Typed codes are padded with zeros to ten characters; longer ones stay whole.
// Unknown, inactive and note-without-company are refused with their line and
// the code emptied; an empty code clears the match without a word.
TEST(EscolheItem, CodigoDigitadoERecusas)
{
    Escolha t;
    struct Caso {
        const char* digitado;
        const char* guardado;
        const char* erro;   // the log line, or nullptr
    };
    t.empresa(QStringLiteral("0001"));
    for (const Caso& c : {Caso{"7", "0000000007", nullptr}, Caso{"  2 ", "0000000002", nullptr},
                          Caso{"1234", "", "Erro   : Item não cadastrado !"},
                          Caso{"123456789012", "", "Erro   : Item não cadastrado !"},
                          Caso{"100", "", "Erro   : Item 0000000100 Inativo !"}}) {
        const int antes = t.linhasCom(QStringLiteral("Erro   : "));
        const int antesDeste = c.erro ? t.linhasCom(QString::fromUtf8(c.erro)) : 0;
        t.escolhe(QString::fromLatin1(c.digitado));
        EXPECT_EQ(t.eis("Codigo_do_Item"), QString::fromLatin1(c.guardado)) << c.digitado;
        if (c.erro)
            EXPECT_EQ(t.linhasCom(QString::fromUtf8(c.erro)), antesDeste + 1) << c.digitado << "\n" << t.textoLog();
        else
            EXPECT_EQ(t.linhasCom(QStringLiteral("Erro   : ")), antes) << c.digitado << "\n" << t.textoLog();
        t.ei().post();
    }
    // An unknown long code is searched whole (not cut to ten).
    EXPECT_EQ(t.linhasCom(QStringLiteral("Item não cadastrado !")), 2);

    const int erros = t.linhasCom(QStringLiteral("Erro   : "));
    t.escolhe(QStringLiteral("7"));
    t.ei().setValue(QStringLiteral("Codigo_do_Item"), QString());
    EXPECT_EQ(t.eis("Codigo_do_Item"), QString());
    EXPECT_EQ(t.eis("Descricao_do_Item"), QString());
    EXPECT_EQ(t.linhasCom(QStringLiteral("Erro   : ")), erros);
    t.ei().post();

    t.ec().edit();
    t.ec().setValue(QStringLiteral("Codigo_da_Empresa"), QString());
    t.ec().post();
    t.escolhe(QStringLiteral("7"));
    EXPECT_EQ(t.eis("Codigo_do_Item"), QString());
    EXPECT_EQ(t.linhasCom(QStringLiteral("Erro   : Informe a Empresa !")), 1);
}

// With the supplier's link: the register's columns, the ST conversion of its
// taxation (010 -> 060, 000 kept), the document's IPI kept, the CSOSN
// conversion of a "C" item; client "0319" always factor 1.
TEST(EscolheItem, PreenchimentoPeloCadastroDoFornecedor)
{
    Escolha t;
    t.empresa(QStringLiteral("0001"));
    t.ei().first();
    const QString ipiDaNota = t.eis("IPI_CST");
    const double aliquotaIpi = t.ei().asFloat(QStringLiteral("Aliquota_de_IPI"));
    int precos = 0;
    t.nucleo->preparaPrecoVenda = [&](DataSet&) { ++precos; };
    t.escolhe(QStringLiteral("101"), QStringLiteral("SUP-010"));
    EXPECT_EQ(t.eis("Codigo_do_Item"), QStringLiteral("0000000101"));
    EXPECT_EQ(t.eis("Codigo_Fornecedor"), QStringLiteral("SUP-010"));
    EXPECT_EQ(t.eis("Descricao_do_Item"), QStringLiteral("REFRI DO FORNECEDOR"));
    EXPECT_EQ(t.eis("Unidade_Entrada"), QStringLiteral("FD"));
    EXPECT_EQ(t.eis("Unidade_Interna"), QStringLiteral("CX"));
    EXPECT_DOUBLE_EQ(t.ei().asFloat(QStringLiteral("Fator_de_Conversao")), 6.0);
    EXPECT_EQ(t.eis("Tipo_Tributacao"), QStringLiteral("060"));
    EXPECT_EQ(t.eis("COFINS_CST_Aux"), QStringLiteral("C"));
    EXPECT_EQ(t.eis("CSOSN"), QStringLiteral("900"));   // item of type C: 101 -> 900
    EXPECT_EQ(t.eis("CFO"), QStringLiteral("2403"));
    EXPECT_EQ(t.eis("Edita_Descricao_do_Item"), QStringLiteral("S"));
    EXPECT_EQ(t.eis("Referencia"), QStringLiteral("REF-101"));
    EXPECT_EQ(t.eis("CD_Barras_Item_CAD"), QStringLiteral("7890000000101"));
    EXPECT_EQ(t.eis("IPI_CST"), ipiDaNota);
    EXPECT_DOUBLE_EQ(t.ei().asFloat(QStringLiteral("Aliquota_de_IPI")), aliquotaIpi);
    EXPECT_DOUBLE_EQ(t.ei().asFloat(QStringLiteral("Aliquota_Reduzida_BCIPI")), 3.0);
    EXPECT_DOUBLE_EQ(t.nucleo->nota().FVSD_I_TX_ICMS_SAIDA, 17.0);
    EXPECT_DOUBLE_EQ(t.nucleo->nota().FVSD_I_RD_ICMS_SAIDA, 10.0);
    EXPECT_EQ(precos, 1);
    EXPECT_TRUE(t.ei().isEditing());   // posted by the next move
    t.ei().post();

    t.escolhe(QStringLiteral("101"), QStringLiteral("SUP-000"));
    EXPECT_EQ(t.eis("Tipo_Tributacao"), QStringLiteral("000"));
    t.ei().post();

    t.nucleo->referencias().defineCodigoCliente(QStringLiteral("0319"));
    t.escolhe(QStringLiteral("101"), QStringLiteral("SUP-010"));
    EXPECT_DOUBLE_EQ(t.ei().asFloat(QStringLiteral("Fator_de_Conversao")), 1.0);
    t.ei().post();
    t.escolhe(QStringLiteral("101"));   // no link: from the item master, whose factor is 12
    EXPECT_DOUBLE_EQ(t.ei().asFloat(QStringLiteral("Fator_de_Conversao")), 1.0);
}

// Without a link, from the item master: PIS/COFINS by client and company
// regime, the return's IPI CST, the ST taxation of the item, the CSOSN.
TEST(EscolheItem, PreenchimentoPeloCadastroDoItem)
{
    struct Caso {
        const char* nome;
        const char* cliente;
        const char* empresa;
        const char* operacao;
        const char* pisCst;
        double pisAliquota;
        const char* ipiCst;   // nullptr: the document's
    };
    const std::vector<Caso> casos{
        {"cliente 0059", "0059", "0001", "C", "70", 0.0, nullptr},
        {"Simples Nacional", "", "0002", "C", "99", 0.0, nullptr},
        {"débito/crédito lucro real", "", "0001", "C", "73", 1.65, nullptr},
        {"débito/crédito presumido", "", "0003", "C", "98", 0.0, nullptr},
        {"débito/crédito presumido em devolução", "", "0003", "D", "73", 1.65, "00"},
        {"outro tipo de empresa: como carregado", "", "0004", "C", nullptr, 0.0, nullptr},
    };
    for (const Caso& c : casos) {
        Escolha t;
        t.nucleo->referencias().defineCodigoCliente(QString::fromLatin1(c.cliente));
        t.empresa(QString::fromLatin1(c.empresa));
        t.ec().edit();
        t.ec().setValue(QStringLiteral("Tipo_de_Operacao"), QString::fromLatin1(c.operacao));
        t.ec().post();
        t.ei().first();
        const QString pisLido = t.eis("PIS_CST");
        const QString ipiLido = t.eis("IPI_CST");
        t.ei().edit();
        t.ei().setValue(QStringLiteral("Tipo_Tributacao"), QStringLiteral("200"));
        t.escolhe(QStringLiteral("101"));
        EXPECT_EQ(t.eis("Codigo_do_Item"), QStringLiteral("0000000101")) << c.nome << "\n" << t.textoLog();
        EXPECT_EQ(t.eis("Codigo_Fornecedor"), QStringLiteral("SEM-LIGACAO")) << c.nome;
        EXPECT_EQ(t.eis("Unidade_Entrada"), QStringLiteral("PC")) << c.nome;
        EXPECT_DOUBLE_EQ(t.ei().asFloat(QStringLiteral("Fator_de_Conversao")), 12.0) << c.nome;
        EXPECT_EQ(t.eis("PIS_CST"), c.pisCst ? QString::fromLatin1(c.pisCst) : pisLido) << c.nome;
        EXPECT_EQ(t.eis("COFINS_CST"), c.pisCst ? QString::fromLatin1(c.pisCst) : t.eis("COFINS_CST")) << c.nome;
        if (c.pisCst) {
            EXPECT_DOUBLE_EQ(t.ei().asFloat(QStringLiteral("PIS_Aliquota")), c.pisAliquota) << c.nome;
            EXPECT_EQ(t.eis("PIS_CST_Aux"), classeCSTPisCofins(QString::fromLatin1(c.pisCst))) << c.nome;
        }
        EXPECT_EQ(t.eis("IPI_CST"), c.ipiCst ? QString::fromLatin1(c.ipiCst) : ipiLido) << c.nome;
        // The item is bought under ST: the document's origin + "60".
        EXPECT_EQ(t.eis("Tipo_Tributacao"), QStringLiteral("260")) << c.nome;
        EXPECT_EQ(t.eis("Tributacao_de_ICMS"), QStringLiteral("S")) << c.nome;
        EXPECT_EQ(t.eis("CSOSN"), QStringLiteral("500")) << c.nome;   // 202 -> 500
    }
}

// "Busca produto" writes the chosen code (which runs the choice) and gives an
// item bought under ST the document's origin + "60".
TEST(EscolheItem, BuscaProdutoAplicaOCodigo)
{
    Escolha t;
    t.empresa(QStringLiteral("0001"));
    t.ei().moveTo(3);
    t.ei().edit();
    t.ei().setValue(QStringLiteral("Tipo_Tributacao"), QStringLiteral("500"));
    t.ei().post();
    t.nucleo->escolha().aplicaBusca(QStringLiteral("0000000004"));
    EXPECT_EQ(t.eis("Codigo_do_Item"), QStringLiteral("0000000004"));
    EXPECT_EQ(t.eis("Descricao_do_Item"), QStringLiteral("OLEO DIESEL B S500"));
    EXPECT_EQ(t.eis("Tipo_Tributacao"), QStringLiteral("560"));
    t.ei().post();
    t.nucleo->escolha().aplicaBusca(QStringLiteral("0000000100"));   // inactive: refused
    EXPECT_EQ(t.eis("Codigo_do_Item"), QString());
}
