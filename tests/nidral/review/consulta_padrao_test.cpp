// The standard lookup without its window: the kinds' rows and filters, the
// buffer put back on closing, the apply-to-all flag and AplicaATodos.

#include "consulta_padrao.h"
#include "dataset.h"

#include <QHash>
#include <gtest/gtest.h>
#include <memory>

using namespace nidral;

namespace {

std::unique_ptr<DataSet> tabela(const QStringList& campos, const QList<QStringList>& linhas)
{
    auto ds = std::make_unique<DataSet>();
    for (const QString& c : campos)
        ds->addField(c, TipoCampo::Texto, 60);
    ds->open();
    for (const QStringList& l : linhas) {
        QVariantList v;
        for (const QString& x : l)
            v << x;
        ds->appendRecord(v);
    }
    ds->first();
    return ds;
}

QStringList coluna(DataSet& ds, const QString& campo)
{
    QStringList r;
    for (int i = 0; i < ds.recordCount(); ++i)
        r << ds.valueAt(i, ds.fieldIndex(campo)).toString();
    return r;
}

struct Buffers {
    std::unique_ptr<DataSet> cfo = tabela({"Codigo_Fiscal_de_Operacao", "Descricao_do_CFO"},
                                          {{"1102", "COMPRA"}, {"1353", "FRETE"}, {"2102", "COMPRA"},
                                           {"2353", "FRETE"}, {"3102", "IMPORTACAO"}, {"5102", "VENDA"},
                                           {"6102", "VENDA"}});
    std::unique_ptr<DataSet> lancamentos = tabela({"Tipo_de_Lancamento", "Descricao_do_Lancamento", "OpTpOper_Bco",
                                                   "OpTpOper_Cxa", "OpTpOper_Apl"},
                                                  {{"C", "COMPRA A PRAZO", "05", "06", "05"},
                                                   {"V", "COMPRA A VISTA", "05;14", "06", "05"},
                                                   {"T", "TRANSFERENCIA", "14", "06", "07"}});
    FonteBuffers fonte()
    {
        return [this](TTabelas t) -> DataSet* {
            if (t == ttbCAD_CFO) return cfo.get();
            if (t == ttbCAD_TPLANC) return lancamentos.get();
            return nullptr;
        };
    }
};

} // namespace

// The entry CFOPs offered: an NF-e within the company's state gets the 1xxx
// below 3999, from another state the 2xxx; a CT-e the 135x or 235x by its
// start and end states. Closing shows every row again.
TEST(ConsultaPadrao, FiltroDoCfopDeEntrada)
{
    struct Caso {
        const char* nome;
        ContextoConsulta ctx;
        QStringList esperado;
    };
    const std::vector<Caso> casos{
        {"NF-e do mesmo estado", {false, "MG", "mg"}, {"1102", "1353"}},
        {"NF-e de outro estado", {false, "SP", "MG"}, {"2102", "2353"}},
        {"NF-e sem empresa", {false, "SP", ""}, {"2102", "2353"}},
        {"CT-e no mesmo estado", {true, "", "", "PR", "PR"}, {"1353"}},
        {"CT-e entre estados", {true, "", "", "PR", "SP"}, {"2353"}},
    };
    for (const Caso& c : casos) {
        Buffers b;
        {
            ConsultaPadrao consulta(tpiCFOPE, c.ctx, b.fonte());
            EXPECT_EQ(consulta.conf().TituloFormulario, QStringLiteral("Busca CFOP de Entrada"));
            EXPECT_EQ(coluna(*b.cfo, "Codigo_Fiscal_de_Operacao"), c.esperado) << c.nome;
        }
        EXPECT_EQ(b.cfo->recordCount(), 7) << c.nome;
        EXPECT_FALSE(b.cfo->filtered()) << c.nome;
    }
    Buffers b;
    ConsultaPadrao saida(tpiCFOPS, {}, b.fonte());
    EXPECT_EQ(coluna(*b.cfo, "Codigo_Fiscal_de_Operacao"), (QStringList{"5102", "6102"}));
}

// The installment's launch types: account "C" and operation "05" offer only
// those whose bank operations hold 05; after closing the buffer shows all rows
// and its current row is the one chosen.
TEST(ConsultaPadrao, FiltroDoTipoDeLancamentoDaParcela)
{
    struct Caso {
        const char* conta;
        const char* operacao;
        QStringList esperado;
    };
    for (const Caso& c : {Caso{"C", "05", {"C", "V"}}, Caso{"C", "14", {"V", "T"}}, Caso{"A", "07", {"T"}},
                          Caso{"X", "06", {"C", "V", "T"}}, Caso{"", "05", {"C", "V", "T"}}}) {
        Buffers b;
        ContextoConsulta ctx;
        ctx.contaEP = QString::fromLatin1(c.conta);
        ctx.operacaoEP = QString::fromLatin1(c.operacao);
        ConsultaPadrao consulta(tpiTpLancEP, ctx, b.fonte());
        EXPECT_EQ(coluna(*b.lancamentos, "Tipo_de_Lancamento"), c.esperado) << c.conta << "/" << c.operacao;
    }

    Buffers b;
    ContextoConsulta ctx;
    ctx.contaEP = QStringLiteral("C");
    ctx.operacaoEP = QStringLiteral("05");
    {
        ConsultaPadrao consulta(tpiTpLancEP, ctx, b.fonte());
        ASSERT_EQ(b.lancamentos->recordCount(), 2);
        b.lancamentos->last();
        consulta.escolhe(true);
        EXPECT_TRUE(flagAplicarTodos());
        EXPECT_EQ(valorSelecionado(), QStringLiteral("V"));
    }
    EXPECT_EQ(b.lancamentos->recordCount(), 3);
    EXPECT_EQ(b.lancamentos->asString("Tipo_de_Lancamento"), QStringLiteral("V"));
    defineFlagAplicarTodos(false);
}

// "Aplicar para todos" is offered to the kinds that write a column of every
// row, and a cancelled choice leaves the flag off even with the box ticked.
TEST(ConsultaPadrao, AplicarParaTodosSoOndeCabe)
{
    for (TTipoInformacao t : {tpiCST_ICMS, tpiCST_IPI, tpiCST_PIS, tpiCST_COFINS, tpiCST_ISSQN, tpiCSOSNEP, tpiCCustoEP,
                              tpiContaEP, tpiTpDoctosEP, tpiTpPagtoEP, tpiPlContasEP, tpiTxJurosEP, tpiTpLancEP})
        EXPECT_TRUE(ofereceAplicarTodos(t)) << t;
    for (TTipoInformacao t : {tpiOrigem, tpiCSOSN, tpiTpLancEV, tpiItens, tpiCFOPE, tpiST, tpiCST_ICMSTN})
        EXPECT_FALSE(ofereceAplicarTodos(t)) << t;

    Buffers b;
    {
        ConsultaPadrao consulta(tpiCST_ICMS, {}, b.fonte());
        consulta.cancela();
        EXPECT_FALSE(flagAplicarTodos());
    }
    {
        ConsultaPadrao consulta(tpiOrigem, {}, b.fonte());
        consulta.escolhe(true);   // not offered: the box does not count
        EXPECT_FALSE(flagAplicarTodos());
    }
    {
        ConsultaPadrao consulta(tpiCST_ICMS, {}, b.fonte());
        consulta.dados().moveTo(2);
        consulta.escolhe(true);
        EXPECT_TRUE(flagAplicarTodos());
        EXPECT_EQ(valorSelecionado(), QStringLiteral("20"));
    }
    ConsultaPadrao nova(tpiCST_IPI, {}, b.fonte());   // each opening starts with the flag off
    EXPECT_FALSE(flagAplicarTodos());
}

// The built lists: their columns and widths (a description of 25 is 164
// pixels wide), the hidden "Tipo" of CSOSN and interest kinds, and the
// dialog's width (sum + 25, at least 350).
TEST(ConsultaPadrao, ListasConstruidasELarguras)
{
    Buffers b;
    ConsultaPadrao issqn(tpiCST_ISSQN, {}, b.fonte());
    EXPECT_EQ(issqn.conf().LarguraColunas, (QList<int>{40, 164, 200}));
    EXPECT_EQ(issqn.conf().Campos, (QStringList{"Codigo", "Descricao", "Tipo"}));
    EXPECT_EQ(issqn.dados().recordCount(), 5);
    EXPECT_FALSE(issqn.conf().UsaTabela);
    EXPECT_FALSE(issqn.ocultaTipo());
    ConsultaPadrao csosn(tpiCSOSN, {}, b.fonte());
    EXPECT_TRUE(csosn.ocultaTipo());
    EXPECT_EQ(csosn.dados().recordCount(), 10);
    ConsultaPadrao juros(tpiTxJurosEP, {}, b.fonte());
    EXPECT_TRUE(juros.ocultaTipo());
    EXPECT_EQ(coluna(juros.dados(), "Descricao"), (QStringList{"1", "30", "365"}));

    EXPECT_EQ(larguraConsulta({40, 200, 40}), 350);
    EXPECT_EQ(larguraConsulta({75, 300}), 400);

    // A kind with no configuration and a buffer that is not there are refused.
    EXPECT_THROW(ConsultaPadrao(tpiEstTpPagtoEP, {}, b.fonte()), ErroConsulta);
    EXPECT_THROW(ConsultaPadrao(tpiUnidade, {}, b.fonte()), ErroConsulta);
}

TEST(ConsultaPadrao, ListasDeTamanhoDiferenteSaoRecusadas)
{
    TConf c;
    c.defineCampos(QStringLiteral("A;B;C"));
    EXPECT_EQ(c.QtdColunas, 3);
    try {
        c.defineTitulos(QStringLiteral("a;b"));
        ADD_FAILURE() << "aceitou títulos a menos";
    } catch (const ErroConsulta& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("ConsultaPadrão: Número de títulos diferente do número de campos"));
    }
    try {
        c.defineLarguras(QStringLiteral("1;2;3;4"));
        ADD_FAILURE() << "aceitou larguras a mais";
    } catch (const ErroConsulta& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("ConsultaPadrão: Número de Largura/Coluna diferente do número de campos"));
    }
    // Blanks do not separate: "a b;c" is two captions.
    c.defineCampos(QStringLiteral("A;B"));
    EXPECT_NO_THROW(c.defineTitulos(QStringLiteral("a b;c")));
}

// The filter row narrows the kind's rows and keeps the kind's own filter.
TEST(ConsultaPadrao, LinhaDeFiltroSomaAoFiltroDoTipo)
{
    Buffers b;
    ContextoConsulta ctx{false, "SP", "MG"};
    ConsultaPadrao consulta(tpiCFOPE, ctx, b.fonte());
    consulta.filtraTexto(QStringLiteral("frete"));
    EXPECT_EQ(coluna(*b.cfo, "Codigo_Fiscal_de_Operacao"), (QStringList{"2353"}));
    consulta.filtraTexto(QString());
    EXPECT_EQ(coluna(*b.cfo, "Codigo_Fiscal_de_Operacao"), (QStringList{"2102", "2353"}));
}

// AplicaATodos copies the listed columns of the current row into every row,
// only when the flag is set, and clears the flag.
TEST(ConsultaPadrao, AplicaATodos)
{
    auto ds = tabela({"Seq", "Codigo_da_Conta", "Descricao_da_Conta", "Outro"},
                     {{"1", "0001", "CAIXA", "a"}, {"2", "", "", "b"}, {"3", "0009", "VELHA", "c"}});
    ds->first();
    defineFlagAplicarTodos(false);
    AplicaATodos(*ds, {QStringLiteral("Codigo_da_Conta"), QStringLiteral("Descricao_da_Conta")});
    EXPECT_EQ(coluna(*ds, "Codigo_da_Conta"), (QStringList{"0001", "", "0009"}));

    defineFlagAplicarTodos(true);
    AplicaATodos(*ds, {QStringLiteral("Codigo_da_Conta"), QStringLiteral("Descricao_da_Conta")});
    EXPECT_EQ(coluna(*ds, "Codigo_da_Conta"), (QStringList{"0001", "0001", "0001"}));
    EXPECT_EQ(coluna(*ds, "Descricao_da_Conta"), (QStringList{"CAIXA", "CAIXA", "CAIXA"}));
    EXPECT_EQ(coluna(*ds, "Outro"), (QStringList{"a", "b", "c"}));
    EXPECT_FALSE(ds->isEditing());
    EXPECT_FALSE(flagAplicarTodos());
    EXPECT_FALSE(ds->controlsDisabled());
}
