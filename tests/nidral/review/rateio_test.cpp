// Apportionment of the note's charges to its items, and the PIS/COFINS base
// worked out in the same pass.

#include "nota_memoria.h"
#include "rateio.h"

#include "arredondamento.h"
#include "log.h"

#include <QDate>
#include <gtest/gtest.h>
#include <vector>

using namespace nidral;
using teste::NotaMemoria;

namespace {

struct Item {
    const char* tipo;
    double preco;
};

struct CasoRateio {
    const char* nome;
    double mercadoria;
    double desconto = 0, frete = 0, seguro = 0, outras = 0;
    std::vector<Item> itens;
    std::vector<RateioItem> esperado;
};

void montaNota(NotaMemoria& m, const CasoRateio& c)
{
    m.cabecalho({{"Valor_Mercadoria", c.mercadoria}, {"Valor_Desconto", c.desconto}, {"Valor_do_Frete", c.frete},
                 {"Valor_do_Seguro", c.seguro}, {"Valor_Despesas_Acessorias", c.outras}});
    for (const Item& i : c.itens)
        m.item({{"Tipo_do_Item", QString::fromLatin1(i.tipo)}, {"Preco_Total", i.preco}});
}

} // namespace

// Each charge split by the items' shares and cut to cents; what the cuts
// leave goes to the first items that can take it. The split adds up to the
// note whenever some item is not a service.
TEST(Rateio, ParteDeCadaItemEOResto)
{
    const std::vector<CasoRateio> casos = {
        {"desconto de 10,00 em 100/200/300: o centavo que sobra vai ao primeiro", 600, 10, 0, 0, 0,
         {{"P", 100}, {"P", 200}, {"P", 300}},
         {{1.67, 0, 0, 0}, {3.33, 0, 0, 0}, {5.00, 0, 0, 0}}},
        {"as quatro despesas, cada uma com o seu resto", 600, 0, 10, 0.05, 100,
         {{"P", 100}, {"P", 200}, {"P", 300}},
         {{0, 1.67, 0.02, 16.67}, {0, 3.33, 0.01, 33.33}, {0, 5.00, 0.02, 50.00}}},
        {"sem resto", 400, 8, 0, 0, 0, {{"P", 100}, {"P", 300}}, {{2.00, 0, 0, 0}, {6.00, 0, 0, 0}}},
        {"um serviço não entra na partilha", 200, 0, 10, 0, 0,
         {{"C", 50}, {"P", 100}, {"P", 100}},
         {{0, 0, 0, 0}, {0, 5.00, 0, 0}, {0, 5.00, 0, 0}}},
        {"só serviços: o frete não vai a nenhum item", 0, 0, 50, 0, 0, {{"C", 30}, {"C", 20}},
         {{0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"resto negativo: só um item com mais de 0,01 o toma", 100, 10, 0, 0, 0,
         {{"C", 50}, {"P", 0.1}, {"P", -10.06}, {"P", -10.06}, {"P", 120.02}},
         {{0, 0, 0, 0}, {0.01, 0, 0, 0}, {-1.00, 0, 0, 0}, {-1.00, 0, 0, 0}, {11.99, 0, 0, 0}}},
    };
    for (const CasoRateio& c : casos) {
        SCOPED_TRACE(c.nome);
        NotaMemoria m;
        montaNota(m, c);
        const std::vector<RateioItem> r = calculaRateio(m.ec, m.ei);
        ASSERT_EQ(r.size(), c.esperado.size());
        for (size_t i = 0; i < r.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(EmCentavos(r[i].desconto), EmCentavos(c.esperado[i].desconto));
            EXPECT_EQ(EmCentavos(r[i].frete), EmCentavos(c.esperado[i].frete));
            EXPECT_EQ(EmCentavos(r[i].seguro), EmCentavos(c.esperado[i].seguro));
            EXPECT_EQ(EmCentavos(r[i].outras), EmCentavos(c.esperado[i].outras));
        }
    }
}

// "Proporcional por Item" writes each item's share and the PIS/COFINS base
// and amounts that follow from it; the log tells the steps.
TEST(Rateio, ProporcionalGravaOsItensEOPisCofins)
{
    NotaMemoria m;
    montaNota(m, {"", 600, 10, 6, 0, 0, {{"P", 100}, {"P", 200}, {"P", 300}}, {}});
    m.ei.first();
    while (!m.ei.eof()) {
        m.ei.edit();
        teste::NotaMemoria::poe(m.ei, {{"PIS_Aliquota", 1.65}, {"COFINS_Aliquota", 7.6}, {"Valor_Desconto_Total", 99.0}});
        m.ei.post();
        m.ei.next();
    }
    TLog log;
    ParametrosRateio p;
    p.informaRateio = modoRateio(QString::fromUtf8(kRateioProporcional));
    p.log = &log;
    rateiaItens(m.ec, m.ei, p);

    EXPECT_DOUBLE_EQ(m.eif(1, "Valor_Desconto_Total"), 1.67);
    EXPECT_DOUBLE_EQ(m.eif(1, "Valor_Frete_Total"), 1.00);
    EXPECT_DOUBLE_EQ(m.eif(3, "Valor_Desconto_Total"), 5.00);
    EXPECT_DOUBLE_EQ(m.eif(3, "Valor_Frete_Total"), 3.00);
    // 100 - 1.67 + 1.00 = 99.33: PIS 1.65 % = 1.638945 cut to 1.63; COFINS 7.6 % = 7.54908 cut to 7.54.
    EXPECT_DOUBLE_EQ(m.eif(1, "PIS_BC"), 99.33);
    EXPECT_DOUBLE_EQ(m.eif(1, "PIS_Valor"), 1.63);
    EXPECT_DOUBLE_EQ(m.eif(1, "COFINS_BC"), 99.33);
    EXPECT_DOUBLE_EQ(m.eif(1, "COFINS_Valor"), 7.54);
    EXPECT_EQ(log.LtLog().filter(QStringLiteral("Aguarde Calculando rateios nos itens")).size(), 1);
    EXPECT_EQ(log.LtLog().filter(QStringLiteral("Aguarde Atualizando rateios nos itens")).size(), 1);
    EXPECT_EQ(log.LtLog().filter(QStringLiteral("Rateio de itens concluído")).size(), 1);
}

// With the XML's amounts the charge columns stay as read, and PIS/COFINS are
// still worked out from them; a rate of 0 leaves that tax's columns alone.
// A note without goods value needs no shares then and goes through.
TEST(Rateio, InformadoNoXmlSoRecalculaPisCofins)
{
    NotaMemoria m;
    m.cabecalho({{"Valor_Mercadoria", 0.0}, {"Valor_Desconto", 50.0}});
    m.item({{"Tipo_do_Item", QStringLiteral("P")}, {"Preco_Total", 1000.0}, {"Valor_Desconto_Total", 5.0},
            {"PIS_Aliquota", 1.65}, {"COFINS_Aliquota", 0.0}, {"COFINS_BC", 12.0}, {"COFINS_Valor", 1.0}});
    ParametrosRateio p;
    p.informaRateio = modoRateio(QString::fromUtf8(kRateioInformadoXml));
    ASSERT_EQ(p.informaRateio, QStringLiteral("2"));
    rateiaItens(m.ec, m.ei, p);
    EXPECT_DOUBLE_EQ(m.eif(1, "Valor_Desconto_Total"), 5.0);
    EXPECT_DOUBLE_EQ(m.eif(1, "PIS_BC"), 995.0);
    EXPECT_DOUBLE_EQ(m.eif(1, "PIS_Valor"), 16.41);   // 16.4175 cut, not rounded
    EXPECT_DOUBLE_EQ(m.eif(1, "COFINS_BC"), 12.0);
    EXPECT_DOUBLE_EQ(m.eif(1, "COFINS_Valor"), 1.0);
}

// A proportional split over a note without goods value is refused before any
// row changes: no division by zero reaches a buffer.
TEST(Rateio, SemValorDeMercadoriaRecusaSemTocarOsItens)
{
    NotaMemoria m;
    m.cabecalho({{"Valor_Mercadoria", 0.0}, {"Valor_do_Frete", 20.0}});
    m.item({{"Tipo_do_Item", QStringLiteral("P")}, {"Preco_Total", 10.0}, {"Valor_Frete_Total", 3.0},
            {"PIS_Aliquota", 1.65}});
    ParametrosRateio p;
    p.informaRateio = QStringLiteral("1");
    EXPECT_THROW(rateiaItens(m.ec, m.ei, p), ErroDataSet);
    EXPECT_DOUBLE_EQ(m.eif(1, "Valor_Frete_Total"), 3.0);
    EXPECT_TRUE(m.ei.isNull(QStringLiteral("PIS_BC")));
    EXPECT_FALSE(m.ei.isEditing());
    EXPECT_FALSE(m.ei.controlsDisabled());
}

// What each installation adds to the PIS/COFINS base.
TEST(Rateio, BasePisCofinsPorInstalacao)
{
    struct Caso {
        const char* cliente;
        QDate entrada;
        const char* atividade;   // nullptr: the note's company is not registered
        double base;
    };
    const Caso casos[] = {
        {"0309", QDate(2010, 1, 1), "INDUSTRIA", 110},
        {"0173", QDate(2015, 7, 31), "COMERCIO", 100},
        {"0173", QDate(2015, 8, 1), "COMERCIO", 110},
        {"0001", QDate(2020, 1, 1), "COMERCIO", 105},
        {"", QDate(2020, 1, 1), "IND/COMERCIO", 105},
        {"0001", QDate(2020, 1, 1), "INDUSTRIA", 100},
        {"0001", QDate(2020, 1, 1), nullptr, 100},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cliente) + " " + c.entrada.toString().toStdString());
        NotaMemoria m;
        if (c.atividade)
            teste::NotaMemoria::linha(m.empresas, {{"Codigo_da_Empresa", QStringLiteral("0001")},
                                                   {"Atividade", QString::fromLatin1(c.atividade)}});
        m.cabecalho({{"Codigo_da_Empresa", QStringLiteral("0001")}, {"Data_de_Entrada", c.entrada},
                     {"Valor_Mercadoria", 100.0}});
        m.item({{"Tipo_do_Item", QStringLiteral("P")}, {"Preco_Total", 100.0}, {"ICMS_ST_Valor", 10.0},
                {"Valor_do_IPI", 5.0}, {"PIS_Aliquota", 1.0}, {"COFINS_Aliquota", 1.0}});
        ParametrosRateio p;
        p.codigoCliente = QString::fromLatin1(c.cliente);
        p.empresas = &m.empresas;
        rateiaItens(m.ec, m.ei, p);
        EXPECT_DOUBLE_EQ(m.eif(1, "PIS_BC"), c.base);
        EXPECT_DOUBLE_EQ(m.eif(1, "COFINS_BC"), c.base);
    }
}
