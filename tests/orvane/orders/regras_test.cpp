// Rules of an order that need no open order: operation kind, commands per window state,
// barcode entries, the fiscal operation check, line totals and the sales search statement.
#include "consultavenda.h"
#include "regraspedido.h"
#include "tipos.h"

#include <gtest/gtest.h>

namespace {

TEST(TipoDestinacao, PelaDescricao)
{
    // Across these cases, the upper-case text VENDA/TROCA maps to an exchange but the lower-case
    // one stays a sale, while lower-case "orcamento" still maps to a quote. A text naming both a
    // quote and a return maps to the quote, and empty text falls back to a sale.
    const struct { const char* descricao; TTipoDestinacao tipo; } casos[] = {
        {"VENDA DE MERCADORIA", tdVenda},   {"VENDA/TROCA", tdTroca},       {"orcamento balcao", tdOrcamento},
        {"REMESSA EM CONSIGNACAO", tdConsignado}, {"DEVOLUCAO DE VENDA", tdDevolucao},
        {"venda/troca", tdVenda},           // only the upper-case text marks an exchange
        {"ORCAMENTO DE DEVOLUCAO", tdOrcamento}, {"", tdVenda},
    };
    // The description is streamed on failure so that a broken case can be identified among the
    // eight.
    for (const auto& c : casos)
        EXPECT_EQ(TipoDaDestinacao(QString::fromUtf8(c.descricao)), c.tipo) << c.descricao;
}

TEST(ComandosPedido, PorEstado)
{
    using C = ComandoPedido;
    // Columns: tInicial, tNovaVenda, tAlterar, tPedidoLocalizado (order with items, customer not DIVERSOS).
    const struct { C comando; bool inicial, nova, alterar, localizado; } casos[] = {
        {C::NovaVenda, true, false, false, true},     {C::Sair, true, false, false, true},
        {C::LocalizarVenda, true, false, false, true}, {C::NovoItem, false, true, true, false},
        {C::Totalizar, false, true, true, false},     {C::AbortaVenda, false, true, false, false},
        {C::ConsultarTabela, true, true, true, true}, {C::CancelarItem, false, true, true, false},
        {C::AlterarItem, false, true, true, false},   {C::DadosCliente, false, false, false, false},
        {C::Imprimir, false, false, false, true},     {C::Vencimentos, false, false, false, true},
        {C::Alterar, false, false, false, true},      {C::ExcluirVenda, false, false, false, true},
        {C::Voltar, false, false, true, false},       {C::AlterarPreco, false, false, true, false},
    };
    for (const auto& c : casos) {
        // The command is cast to int only so that a failure message can show which row failed.
        const int n = int(c.comando);
        // Every row is checked with items present (true) and without the walk-in customer (false),
        // so only the window state varies across the four columns.
        EXPECT_EQ(ComandoOferecido(tInicial, c.comando, true, false), c.inicial) << n;
        EXPECT_EQ(ComandoOferecido(tNovaVenda, c.comando, true, false), c.nova) << n;
        EXPECT_EQ(ComandoOferecido(tAlterar, c.comando, true, false), c.alterar) << n;
        EXPECT_EQ(ComandoOferecido(tPedidoLocalizado, c.comando, true, false), c.localizado) << n;
    }
    // "Alterar Item" needs items; "Dados Cliente" the walk-in customer, only while filling.
    EXPECT_FALSE(ComandoOferecido(tNovaVenda, C::AlterarItem, false, false));
    EXPECT_FALSE(ComandoOferecido(tAlterar, C::AlterarItem, false, false));
    // With no items but with the walk-in customer, Dados Cliente is offered in both filling states
    // (tNovaVenda and tAlterar) and in neither of the other two.
    EXPECT_TRUE(ComandoOferecido(tNovaVenda, C::DadosCliente, false, true));
    EXPECT_TRUE(ComandoOferecido(tAlterar, C::DadosCliente, false, true));
    EXPECT_FALSE(ComandoOferecido(tInicial, C::DadosCliente, false, true));
    EXPECT_FALSE(ComandoOferecido(tPedidoLocalizado, C::DadosCliente, false, true));
}

TEST(CodigoBarras, QuantidadeECodigo)
{
    // Across these cases, no star means quantity 1. Comma and dot both act as decimal separators,
    // and spaces around either part are dropped. A missing, non-numeric, zero or negative quantity
    // is refused.
    const struct { const char* texto; bool aceito; double quantidade; const char* codigo; } casos[] = {
        {"7891000000011", true, 1, "7891000000011"},
        {"3*7891000000011", true, 3, "7891000000011"},
        {"2,5*7891000000011", true, 2.5, "7891000000011"},
        {"2.5*7891000000011", true, 2.5, "7891000000011"},
        {" 4 * 789 ", true, 4, "789"},
        {"0*7891000000011", false, 0, ""},
        {"-2*7891000000011", false, 0, ""},
        {"*7891000000011", false, 0, ""},
        {"abc*7891000000011", false, 0, ""},
        {"0,0*789", false, 0, ""},
    };
    for (const auto& c : casos) {
        // Starting at -1 means an accepted entry must really write the quantity for the check
        // below to pass.
        double q = -1;
        QString codigo;
        EXPECT_EQ(LeEntradaCodigoBarras(QString::fromUtf8(c.texto), &q, &codigo), c.aceito) << c.texto;
        // Outputs are compared only for accepted entries, since the cases fix nothing about them
        // on refusal.
        if (c.aceito) {
            EXPECT_DOUBLE_EQ(q, c.quantidade) << c.texto;
            EXPECT_EQ(codigo, QString::fromUtf8(c.codigo)) << c.texto;
        }
    }
}

TEST(OperacaoFiscal, CfopContraEstado)
{
    const QString dif1 = QStringLiteral("O Estado \"RJ\" de origem usado para o CFOP \"1102\" é diferente da sua Empresa \"SP\" !");
    const QString dif5 = QStringLiteral("O Estado \"RJ\" de destino usado para o CFOP \"5102\" é diferente da sua Empresa \"SP\" !");
    const QString ig2 = QStringLiteral("O Estado \"SP\" de origem usado para o CFOP \"2102\" é igual a sua Empresa \"SP\" !");
    const QString ig6 = QStringLiteral("O Estado \"SP\" de destino usado para o CFOP \"6102\" é igual a sua Empresa \"SP\" !");
    // CFOPs starting with 1 or 5 need the customer state equal to the company's, and those
    // starting with 2 or 6 need it different. The message says origem for 1 and 2 and destino for
    // 5 and 6. A CFOP starting with 3 or 7, or an empty one, yields no error here.
    const struct { const char* cfo; const char* uf; const char* cliente; QString erro; } casos[] = {
        {"1102", "SP", "0100", {}}, {"1102", "RJ", "0100", dif1},
        {"5102", "SP", "0100", {}}, {"5102", "RJ", "0100", dif5},
        {"2102", "RJ", "0100", {}}, {"2102", "SP", "0100", ig2},
        {"6102", "RJ", "0100", {}}, {"6102", "SP", "0100", ig6},
        {"3102", "SP", "0100", {}}, {"7102", "RJ", "0100", {}}, {"", "RJ", "0100", {}},
        {"5102", "RJ", "0001", {}},   // the company itself skips the check
    };
    // The last two arguments are the customer code and the company's own code, which is why
    // customer 0001 passes with any state.
    for (const auto& c : casos)
        EXPECT_EQ(ErroOperacaoFiscal(QString::fromLatin1(c.cfo), QString::fromLatin1(c.uf), QStringLiteral("SP"),
                                     QString::fromLatin1(c.cliente), QStringLiteral("0001")),
                  c.erro)
            << c.cfo << " " << c.uf;
}

TEST(OperacaoFiscal, SupervisorSoParaCanceladoEFaturado)
{
    EXPECT_TRUE(SituacaoPedeSupervisor(QStringLiteral("CANCELADO")));
    EXPECT_TRUE(SituacaoPedeSupervisor(QStringLiteral("FATURADO")));
    // Other states, including an empty one, never ask for a supervisor in these checks.
    for (const char* s : {"ABERTO", "SUSPENSO", "IMPORTADO", ""})
        EXPECT_FALSE(SituacaoPedeSupervisor(QString::fromLatin1(s))) << s;
}

TEST(Linha, CodigoRaizETotal)
{
    // In these three cases the last digit is zeroed when the flag is set or the company is not
    // 0001. It is kept only for 0001 with the flag clear.
    EXPECT_EQ(CodigoRaiz(QStringLiteral("1234560003"), true, QStringLiteral("0001")), QStringLiteral("1234560000"));
    EXPECT_EQ(CodigoRaiz(QStringLiteral("1234560003"), false, QStringLiteral("0239")), QStringLiteral("1234560000"));
    EXPECT_EQ(CodigoRaiz(QStringLiteral("1234560003"), false, QStringLiteral("0001")), QStringLiteral("1234560003"));
    EXPECT_EQ(FormataNumeroPedido(1), QStringLiteral("000001"));
    EXPECT_EQ(FormataNumeroPedido(42), QStringLiteral("000042"));
    // Unit discount by rate or value, each step to cents with halves away from zero.
    EXPECT_DOUBLE_EQ(TotalDaLinha(3, 10.50, 0, 0), 31.50);
    // 10% of 10.00 is 1.00 off each unit, so 9.00 times 3 gives 27.00.
    EXPECT_DOUBLE_EQ(TotalDaLinha(3, 10.00, 10, 0), 27.00);
    // 1.25 off each unit leaves 8.75, and 8.75 times 2 gives 17.50.
    EXPECT_DOUBLE_EQ(TotalDaLinha(2, 10.00, 0, 1.25), 17.50);
    EXPECT_DOUBLE_EQ(TotalDaLinha(1, 0.25, 50, 0), 0.12);   // 0.125 of discount rounds to 0.13
    // 2.675 is stored as a double just below the half, yet 2.68 is expected.
    EXPECT_DOUBLE_EQ(ArredondaLinha(2.675), 2.68);
}

TEST(ConsultaVenda, ValoresLigadosPorNivel)
{
    FiltroConsultaVenda f;
    f.inicio = QDate(2024, 3, 1);
    f.fim = QDate(2024, 3, 31);
    // The quotes in this company code must never reach the statement text, only the bound values.
    f.empresa = QStringLiteral("0001' OR '1'='1");
    f.representante = QStringLiteral("0007");
    f.nivelAcesso = QStringLiteral("S");
    ComandoSql s = SqlConsultaVenda(f);
    EXPECT_FALSE(s.sql.contains(QStringLiteral("OR '1'")));
    // At level S the parameters are company, start and end in that order, and no representative is
    // bound.
    EXPECT_EQ(s.parametros, (QVariantList{f.empresa, f.inicio, f.fim}));
    EXPECT_FALSE(s.sql.contains(QStringLiteral("NUMERO_NOTA_GERADA_ULTIMA IS NULL")));

    f.nivelAcesso = QStringLiteral("N");
    f.maisDeUmRepresentante = true;
    s = SqlConsultaVenda(f);
    // Level N with several representatives adds the filter on a missing last note, and still binds
    // no representative.
    EXPECT_TRUE(s.sql.contains(QStringLiteral("NUMERO_NOTA_GERADA_ULTIMA IS NULL")));
    EXPECT_EQ(s.parametros.size(), 3);

    f.maisDeUmRepresentante = false;
    s = SqlConsultaVenda(f);
    // With a single representative, the representative's code becomes a fourth value at the end.
    EXPECT_EQ(s.parametros.size(), 4);
    EXPECT_EQ(s.parametros.last(), QVariant(QStringLiteral("0007")));
}

} // namespace
