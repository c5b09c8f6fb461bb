// Money and dates of the totals without a database: due-date generators, totals,
// discount spread, freight, CMC7 and bank codes.
#include "arredondamento.h"
#include "cheques.h"
#include "frete.h"
#include "totais.h"
#include "vencimentos.h"

#include <gtest/gtest.h>

namespace {

QDate d(int dia, int mes, int ano) { return QDate(ano, mes, dia); }

struct CasoGerador {
    const char* composicao;
    int parcelas;
    bool mensal;
    QList<int> dias;          // -1: no day count (month-based)
    QList<QDate> datas;
};

TEST(Vencimentos, GeradorDoCalcularPelaTabelaDaComposicao)
{
    const QDate emissao = d(31, 1, 2024);
    const CasoGerador casos[] = {
        {"30", 3, false, {30, 60, 90}, {}},
        {"0/30", 4, false, {0, 30, 60, 90}, {}},
        {"30/60", 2, false, {30, 60}, {}},
        {"30/60", 5, false, {30, 60, 120, 180, 240}, {}},
        {"30/60/90", 1, false, {30, 60, 90}, {}},
        {"28", 1, false, {28}, {}},
        {"", 2, false, {0, 0}, {}},
        // Month-based: the same day of the following months, the last day when shorter.
        {"30", 3, true, {-1, -1, -1}, {d(29, 2, 2024), d(31, 3, 2024), d(30, 4, 2024)}},
        {"0/30", 3, true, {0, -1, -1}, {emissao, d(29, 2, 2024), d(31, 3, 2024)}},
        // A month counted from the issue date never falls before the instalment in days
        // ahead of it: it takes that date.
        {"30/60", 3, true, {30, -1, -1}, {d(1, 3, 2024), d(1, 3, 2024), d(31, 3, 2024)}},
        {"45/30", 4, true, {45, -1, -1, -1}, {d(16, 3, 2024), d(16, 3, 2024), d(31, 3, 2024), d(30, 4, 2024)}},
        {"10/30", 3, true, {10, -1, -1}, {d(10, 2, 2024), d(29, 2, 2024), d(31, 3, 2024)}},
        // Explicit elements keep their days also in month mode.
        {"30/45", 2, true, {30, 45}, {}},
    };
    for (const CasoGerador& c : casos) {
        SCOPED_TRACE(std::string(c.composicao) + " x" + std::to_string(c.parcelas) + (c.mensal ? " mensal" : ""));
        EntradaVencimentos e;
        e.composicao = QLatin1String(c.composicao);
        e.parcelas = c.parcelas;
        e.emissao = emissao;
        e.valorNota = 300;
        e.datasMensais = c.mensal;
        const PlanoVencimentos p = GeraVencimentos(e);
        ASSERT_TRUE(p.valido);
        ASSERT_EQ(p.parcelas.size(), c.dias.size());
        for (int i = 0; i < c.dias.size(); ++i) {
            EXPECT_EQ(p.parcelas[i].sequencia, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
            if (c.dias[i] < 0) {
                EXPECT_TRUE(p.parcelas[i].dias.isNull());
            } else {
                EXPECT_EQ(p.parcelas[i].dias.toInt(), c.dias[i]);
                EXPECT_EQ(p.parcelas[i].data, emissao.addDays(c.dias[i]));
            }
            if (!c.datas.isEmpty())
                EXPECT_EQ(p.parcelas[i].data, c.datas[i]);
        }
    }
}

TEST(Vencimentos, ComposicaoRecusadaNaoGeraNada)
{
    for (const char* comp : {"30 / 60", "30//60", "/30", "30/", "30;60", "3O", " 30"}) {
        SCOPED_TRACE(comp);
        EXPECT_FALSE(ComposicaoValida(QLatin1String(comp)));
        EntradaVencimentos e;
        e.composicao = QLatin1String(comp);
        e.parcelas = 2;
        e.valorNota = 10;
        const PlanoVencimentos p = GeraVencimentos(e);
        EXPECT_FALSE(p.valido);
        EXPECT_EQ(p.erro, QStringLiteral("Formato da Composicao de Dias Invalido !\r\nExemplo= 30/60/90"));
        EXPECT_TRUE(p.parcelas.isEmpty());
    }
    for (const char* comp : {"", "0", "30/60/90", "007"})
        EXPECT_TRUE(ComposicaoValida(QLatin1String(comp))) << comp;
}

TEST(Vencimentos, ValoresEComissaoCortadosComORestoNaUltima)
{
    struct Caso {
        double total;
        int n;
        QList<double> partes;
    } casos[] = {
        {100.00, 3, {33.33, 33.33, 33.34}},
        {5.00, 3, {1.66, 1.66, 1.68}},
        {0.05, 2, {0.02, 0.03}},
        {299.997, 3, {99.99, 99.99, 100.017}},
        {10.0, 1, {10.0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        const QList<double> partes = DivideValor(c.total, c.n);
        ASSERT_EQ(partes.size(), c.partes.size());
        double soma = 0;
        for (int i = 0; i < partes.size(); ++i) {
            EXPECT_NEAR(partes[i], c.partes[i], 1e-9);
            soma += partes[i];
        }
        EXPECT_NEAR(soma, c.total, 1e-9);
    }
    // Commission 5 % of 100.00 over three instalments, only when the parameter asks.
    EntradaVencimentos e;
    e.composicao = QStringLiteral("30");
    e.parcelas = 3;
    e.valorNota = 100;
    e.comissao = 5;
    e.calculaComissao = true;
    PlanoVencimentos p = GeraVencimentos(e);
    ASSERT_EQ(p.parcelas.size(), 3);
    EXPECT_NEAR(p.parcelas[0].valor, 33.33, 1e-9);
    EXPECT_NEAR(p.parcelas[2].valor, 33.34, 1e-9);
    EXPECT_NEAR(p.parcelas[0].comissao, 1.66, 1e-9);
    EXPECT_NEAR(p.parcelas[1].comissao, 1.66, 1e-9);
    EXPECT_NEAR(p.parcelas[2].comissao, 1.68, 1e-9);
    e.calculaComissao = false;
    p = GeraVencimentos(e);
    for (const Parcela& parcela : p.parcelas)
        EXPECT_EQ(parcela.comissao, 0.0);
}

TEST(Vencimentos, GeradorDoFechamento)
{
    struct Caso {
        const char* composicao;
        int parcelas;
        const char* tipo;
        double mercadoria;
        bool valido;
        QList<int> dias;
    } casos[] = {
        {"30", 3, "P", 100, true, {30, 60, 90}},
        {"30/60/90", 3, "P", 100, true, {30, 60, 90}},
        {"30/60/90", 2, "P", 100, false, {}},
        {"0", 1, "V", 100, true, {0}},
        {"", 1, "P", 100, true, {0}},
        {"", 2, "P", 100, false, {}},
        {"30 /60", 2, "P", 100, false, {}},
        // No merchandise: one instalment at the issue date whatever the condition says.
        {"30/60/90", 3, "P", 0, true, {0}},
        // Payment type "O": the order keeps no due dates.
        {"30/60/90", 2, "O", 100, true, {}},
        // Two elements are two day counts here (no first-and-step rule).
        {"0/30", 2, "P", 100, true, {0, 30}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.composicao) + " x" + std::to_string(c.parcelas) + " " + c.tipo);
        EntradaVencimentos e;
        e.composicao = QLatin1String(c.composicao);
        e.parcelas = c.parcelas;
        e.tipoPagamento = QLatin1String(c.tipo);
        e.valorMercadoria = c.mercadoria;
        e.valorNota = 100;
        e.emissao = d(10, 3, 2024);
        e.datasMensais = true;      // not applied at closing
        e.calculaComissao = true;   // not applied at closing
        e.comissao = 5;
        const PlanoVencimentos p = GeraVencimentosFechamento(e);
        EXPECT_EQ(p.valido, c.valido);
        if (!c.valido) {
            EXPECT_FALSE(p.erro.isEmpty());
            continue;
        }
        EXPECT_EQ(p.zeraComposicao, c.mercadoria <= 0);
        ASSERT_EQ(p.parcelas.size(), c.dias.size());
        double soma = 0;
        for (int i = 0; i < c.dias.size(); ++i) {
            EXPECT_EQ(p.parcelas[i].dias.toInt(), c.dias[i]);
            EXPECT_EQ(p.parcelas[i].data, e.emissao.addDays(c.dias[i]));
            EXPECT_EQ(p.parcelas[i].comissao, 0.0);
            soma += p.parcelas[i].valor;
        }
        if (!c.dias.isEmpty())
            EXPECT_TRUE(IgualCentavos(soma, 100));
    }
    EntradaVencimentos e;
    e.composicao = QStringLiteral("30/60/90");
    e.parcelas = 2;
    e.valorMercadoria = 1;
    EXPECT_EQ(GeraVencimentosFechamento(e).erro, QStringLiteral("Número de parcelas não confere com composição de dias!"));
}

ItemTotais item(double total, double aliquota = 0, double reducao = 0, const char* tipo = "D", const char* trib = "D")
{
    ItemTotais i;
    i.tipo = QLatin1String(tipo);
    i.tributacaoIcms = QLatin1String(trib);
    i.aliquotaIcms = aliquota;
    i.reducaoBc = reducao;
    i.precoTotal = total;
    return i;
}

TEST(Totais, DescontoPorTaxaOuValor)
{
    // 10 % on 333.33: the net value comes from the uncut 33.333.
    Totais t;
    t.taxaDesconto = 10;
    CalculaTotais(t, {item(333.33)});
    EXPECT_DOUBLE_EQ(t.valorMercadoria, 333.33);
    EXPECT_NEAR(t.valorDoDesconto, 33.333, 1e-9);
    EXPECT_NEAR(t.valorMercadoriaLiquido, 299.997, 1e-9);
    EXPECT_EQ(t.taxaDesconto, 10.0);
    // 50 typed on 400: rate 12.5.
    Totais v;
    v.valorDoDesconto = 50;
    CalculaTotais(v, {item(300), item(100)});
    EXPECT_DOUBLE_EQ(v.taxaDesconto, 12.5);
    EXPECT_DOUBLE_EQ(v.valorNota, 350);
    EXPECT_DOUBLE_EQ(v.bcSubstituicao, 350);
    // No merchandise: rate 0 and no message.
    Totais z;
    z.valorDoDesconto = 5;
    CalculaTotais(z, {});
    EXPECT_EQ(z.taxaDesconto, 0.0);
    // "C" items stay out of the merchandise; charges and insurance go into the total.
    Totais c;
    c.despesas = 7;
    c.seguro = 3;
    CalculaTotais(c, {item(100), item(40, 0, 0, "C")});
    EXPECT_DOUBLE_EQ(c.valorMercadoria, 100);
    EXPECT_DOUBLE_EQ(c.valorNota, 110);
    EXPECT_DOUBLE_EQ(c.bcSubstituicao, 107);
    EXPECT_EQ(c.substituicao, 0.0);
    EXPECT_EQ(c.ipi, 0.0);
}

TEST(Totais, GruposDeIcmsEConsumidorFinal)
{
    // Two pairs, one with a base reduction, 10 % discount; "N" items are not grouped.
    Totais t;
    t.taxaDesconto = 10;
    CalculaTotais(t, {item(100, 18), item(200, 12, 50), item(100, 18), item(50, 18, 0, "D", "N")});
    const double base18 = 200 - 20;
    const double base12 = (200 - 20) * 0.5;
    EXPECT_NEAR(t.bcIcms, base18 + base12, 1e-9);
    EXPECT_NEAR(t.icms, base18 * 0.18 + base12 * 0.12, 1e-9);
    // More than ten pairs: every one counts, none overwrites another.
    QList<ItemTotais> muitos;
    for (int i = 1; i <= 12; ++i)
        muitos << item(10, i);
    Totais m;
    CalculaTotais(m, muitos);
    EXPECT_NEAR(m.bcIcms, 120, 1e-9);
    EXPECT_NEAR(m.icms, 10 * (78.0 / 100.0), 1e-9);
    // Final consumer with any base: base = total and the state's rate.
    Totais f;
    f.consumidorFinal = true;
    f.aliquotaIcmsEstado = 18;
    f.despesas = 10;
    CalculaTotais(f, {item(100, 7), item(100)});
    EXPECT_DOUBLE_EQ(f.bcIcms, 210);
    EXPECT_NEAR(f.icms, 37.8, 1e-9);
    // Without a base the final consumer changes nothing.
    Totais s;
    s.consumidorFinal = true;
    s.aliquotaIcmsEstado = 18;
    CalculaTotais(s, {item(100)});
    EXPECT_EQ(s.bcIcms, 0.0);
}

TEST(Totais, FreteComMinimoSobreviveAoRecalculo)
{
    EXPECT_DOUBLE_EQ(CalculaFrete(2, 1000, 30), 30);
    EXPECT_DOUBLE_EQ(CalculaFrete(2, 2000, 30), 40);
    EXPECT_DOUBLE_EQ(CalculaFrete(0, 2000, 30), 0);
    // Freight added to the total: computed on the total without it, raised to the minimum,
    // and the same again when the totals run once more.
    Totais t;
    t.aliquotaFrete = 2;
    t.freteMinimo = 30;
    t.freteIncluso = QStringLiteral("+");
    t.aliquotaIcmsFrete = 12;
    for (int vez = 0; vez < 2; ++vez) {
        CalculaTotais(t, {item(1000)});
        EXPECT_DOUBLE_EQ(t.valorDoFrete, 30);
        EXPECT_DOUBLE_EQ(t.valorNota, 1030);
        EXPECT_DOUBLE_EQ(t.bcIcms, 30);
        EXPECT_NEAR(t.icms, 3.6, 1e-9);
    }
    // A reduced freight base.
    t.aliquotaBcIcmsFrete = 50;
    CalculaTotais(t, {item(1000)});
    EXPECT_DOUBLE_EQ(t.bcIcms, 15);
    EXPECT_NEAR(t.icms, 1.8, 1e-9);
    // Freight not added: computed, not in the total.
    Totais n;
    n.aliquotaFrete = 2;
    n.freteIncluso = QStringLiteral(":");
    CalculaTotais(n, {item(1000)});
    EXPECT_DOUBLE_EQ(n.valorDoFrete, 20);
    EXPECT_DOUBLE_EQ(n.valorNota, 1000);
}

ItemRateio rateio(int seq, double total, double aliquota = 0, double reducao = 0)
{
    ItemRateio i;
    i.item = seq;
    i.precoTotal = total;
    i.aliquotaIcms = aliquota;
    i.reducaoBc = reducao;
    return i;
}

TEST(Totais, RateioDoDescontoComRestoNoUltimo)
{
    // Three items of 0.01 and 0.01 of discount: 33.33 % each cut to five decimals.
    Rateio r = RateiaDesconto(0, 0.01, 0.03, {rateio(1, 0.01), rateio(2, 0.01), rateio(3, 0.01)});
    ASSERT_EQ(r.itens.size(), 3);
    EXPECT_DOUBLE_EQ(r.itens[0].taxaDescontoTotal, 33.33);
    EXPECT_NEAR(r.itens[0].valorDescontoTotal, 0.00333, 1e-12);
    EXPECT_NEAR(r.itens[1].valorDescontoTotal, 0.00333, 1e-12);
    EXPECT_NEAR(r.itens[2].valorDescontoTotal, 0.01 - 2 * 0.00333, 1e-12);
    // With rates: the item ICMS on the net value, each step cut; the header sums them.
    r = RateiaDesconto(10, 30, 300, {rateio(1, 100, 18), rateio(2, 200, 12, 33.33), rateio(3, 0)});
    ASSERT_EQ(r.itens.size(), 3);
    EXPECT_DOUBLE_EQ(r.itens[0].valorDescontoTotal, 10);
    EXPECT_DOUBLE_EQ(r.itens[0].valorIcms, 16.2);
    EXPECT_TRUE(r.itens[0].icmsCalculado);
    const double reducao = NDecimal(2, 180 * 33.33 / 100);
    EXPECT_DOUBLE_EQ(r.itens[1].valorIcms, NDecimal(2, (180 - reducao) * 0.12));
    EXPECT_FALSE(r.itens[2].icmsCalculado);
    EXPECT_NEAR(r.bcIcms, 90 + 180 - reducao, 1e-9);
    EXPECT_NEAR(r.icms, r.itens[0].valorIcms + r.itens[1].valorIcms, 1e-9);
    // The walk stops at an item with sequence 0.
    r = RateiaDesconto(10, 20, 200, {rateio(1, 100), rateio(0, 50), rateio(2, 100)});
    EXPECT_EQ(r.itens.size(), 1);
    EXPECT_DOUBLE_EQ(r.itens[0].valorDescontoTotal, 20);
}

TEST(Cheques, Cmc7PeloComprimento)
{
    // "<" bank agency digit "<" clearing cheque type ">" digit, two digits, account, digit ":".
    const QString linha33 = QStringLiteral("<34101234<0180000123>500000012345");
    ASSERT_EQ(linha33.size(), 33);
    Cmc7 c;
    EXPECT_FALSE(LeCmc7(linha33, &c));
    const QString linha34 = linha33 + QLatin1Char(':');
    ASSERT_TRUE(LeCmc7(linha34, &c));
    EXPECT_EQ(c.banco, QStringLiteral("341"));
    EXPECT_EQ(c.agencia, QStringLiteral("0123"));
    EXPECT_EQ(c.cheque, QStringLiteral("000012"));
    EXPECT_EQ(c.conta, QStringLiteral("00001234"));
}

TEST(Cheques, CodigoDoBancoETipoDoEmitente)
{
    struct {
        const char* digitado;
        bool aceito;
        const char* codigo;
    } casos[] = {{"1", true, "001"}, {"33", true, "033"}, {"341", true, "341"}, {"0341", true, "0341"}, {"12345", false, ""},
                 {" 7 ", true, "007"}};
    for (const auto& c : casos) {
        QString codigo;
        EXPECT_EQ(CompletaCodigoBanco(QLatin1String(c.digitado), &codigo), c.aceito) << c.digitado;
        if (c.aceito)
            EXPECT_EQ(codigo, QLatin1String(c.codigo)) << c.digitado;
    }
    // Compared on digits, whatever the punctuation.
    EXPECT_EQ(TipoEmitente(QStringLiteral("11.222.333/0001-81"), QStringLiteral("11222333000181")), QStringLiteral("PROPRIO"));
    EXPECT_EQ(TipoEmitente(QStringLiteral("111.444.777-35"), QStringLiteral("11.222.333/0001-81")), QStringLiteral("TERCEIRO"));
    EXPECT_EQ(TipoEmitente(QString(), QString()), QStringLiteral("TERCEIRO"));
    // A CNPJ with letters by its 14 characters, in any case: the same digits
    // with other letters are another company.
    EXPECT_EQ(TipoEmitente(QStringLiteral("xt9cdvwj000172"), QStringLiteral("XT.9CD.VWJ/0001-72")), QStringLiteral("PROPRIO"));
    EXPECT_EQ(TipoEmitente(QStringLiteral("MT.9CD.VWJ/0001-72"), QStringLiteral("XT.9CD.VWJ/0001-72")), QStringLiteral("TERCEIRO"));
}

} // namespace
