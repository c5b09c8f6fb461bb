// Unit cost and sale price of an item: a worked example per mode (normal,
// profitability, simple branch), the interstate difference before and after
// 2016, the conversion to internal units, and the guards that keep a zero
// quantity, factor or goods value from putting NaN or infinity in the note.

#include "custo_venda.h"

#include "dataset.h"
#include "log.h"

#include <QDate>
#include <QHash>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using namespace nidral;

namespace {

QString s(const char* c) { return QString::fromLatin1(c); }

using Valores = std::initializer_list<std::pair<const char*, QVariant>>;

void poe(DataSet& ds, Valores v)
{
    for (const auto& [c, x] : v)
        ds.setValue(s(c), x);
}

// A note of one item (100.00 of goods, 10 units, discount 10.00, freight
// 5.00, IPI 10.00, ICMS 12 % = 12.00), the registers and the parameters.
struct Nota {
    DataSet ec, ei, empresas, itens, itensCom, tabelas;
    QHash<QString, QString> parametros;
    std::map<QString, double> estados{{s("SP"), 18.0}, {s("PR"), 12.0}};
    TLog log;
    QStringList erros;

    Nota()
    {
        for (const char* c : {"Codigo_da_Empresa", "UF", "Tipo_de_Operacao"})
            ec.addField(s(c), TipoCampo::Texto, 10);
        ec.addField(s("Data_de_Entrada"), TipoCampo::Data);
        for (const char* c : {"Valor_Mercadoria", "Valor_Desconto", "Valor_do_Frete", "Valor_do_Seguro",
                              "Valor_Despesas_Acessorias", "Valor_Acrescimos_Desctos", "Valor_Servico"})
            ec.addField(s(c), TipoCampo::Flutuante);
        for (const char* c : {"Codigo_do_Item", "CFO", "Tipo_Tributacao", "Tipo_do_Item", "LOOKUP_TABELA_PRECO",
                              "Descricao_Tabela_Preco", "INCIDENCIA_DIF_ALIQ_ICMS"})
            ei.addField(s(c), TipoCampo::Texto, 20);
        for (const char* c : {"Quantidade", "Fator_de_Conversao", "Quantidade_Convertida", "Preco_Unitario", "Preco_Total",
                              "Valor_Desconto_Unitario", "Valor_Desconto_Total", "Valor_Frete_Total", "Valor_Seguro_Total",
                              "Valor_OutDesp_Total", "Valor_Acrescimos_Desctos", "Valor_do_IPI", "ICMS_ST_Valor", "ICMS_BC",
                              "Valor_do_ICMS", "Aliquota_de_ICMS", "Indice_Preco_de_Venda", "PRECO_UNITARIO_TABELA",
                              "Preco_Venda", "VALOR_DIF_ALIQ_ICMS", "Custo_Unitario", "Custo_Medio_Unitario",
                              "TAXA_DESCONTO_UNITARIO"})
            ei.addField(s(c), TipoCampo::Flutuante);
        ei.addField(s("ATUALIZA_TBPRITE"), TipoCampo::Booleano);
        empresas.addField(s("Codigo_da_Empresa"), TipoCampo::Texto, 4);
        empresas.addField(s("UF_Empresa"), TipoCampo::Texto, 2);
        itens.addField(s("Codigo_do_Item"), TipoCampo::Texto, 15);
        for (const char* c : {"PIS_CST", "COFINS_CST"})
            itens.addField(s(c), TipoCampo::Texto, 2);
        for (const char* c : {"Aliquota_de_ICMS", "Aliquota_Reduzida_BCICMS"})
            itens.addField(s(c), TipoCampo::Flutuante);
        itensCom.addField(s("Codigo_do_Item"), TipoCampo::Texto, 15);
        itensCom.addField(s("Indice_Preco_de_Venda"), TipoCampo::Flutuante);
        tabelas.addField(s("Codigo_da_Tabela"), TipoCampo::Texto, 4);
        tabelas.addField(s("Descricao_da_Tabela"), TipoCampo::Texto, 70);
        for (DataSet* d : {&ec, &ei, &empresas, &itens, &itensCom, &tabelas})
            d->open();
        empresas.appendRecord({s("0001"), s("SP")});
        itens.appendRecord({s("A1"), s("50"), s("50"), 18.0, 0.0});
        itens.appendRecord({s("B2"), s("50"), s("50"), 0.0, 0.0});
        itensCom.appendRecord({s("A1"), 50.0});
        tabelas.appendRecord({s("0002"), s("TABELA VAREJO")});

        ec.append();
        poe(ec, {{"Codigo_da_Empresa", s("0001")}, {"UF", s("SP")}, {"Tipo_de_Operacao", s("C")},
                 {"Data_de_Entrada", QDate(2016, 3, 15)}, {"Valor_Mercadoria", 100.0}, {"Valor_Desconto", 10.0},
                 {"Valor_do_Frete", 5.0}, {"Valor_do_Seguro", 0.0}, {"Valor_Despesas_Acessorias", 0.0},
                 {"Valor_Acrescimos_Desctos", 0.0}, {"Valor_Servico", 0.0}});
        ec.post();
        ei.append();
        poe(ei, {{"Codigo_do_Item", s("A1")}, {"CFO", s("1102")}, {"Tipo_Tributacao", s("000")}, {"Tipo_do_Item", s("T")},
                 {"Quantidade", 10.0}, {"Fator_de_Conversao", 1.0}, {"Quantidade_Convertida", 10.0},
                 {"Preco_Unitario", 10.0}, {"Preco_Total", 100.0}, {"Valor_Desconto_Unitario", 0.0},
                 {"Valor_Desconto_Total", 10.0}, {"Valor_Frete_Total", 5.0}, {"Valor_Seguro_Total", 0.0},
                 {"Valor_OutDesp_Total", 0.0}, {"Valor_Acrescimos_Desctos", 0.0}, {"Valor_do_IPI", 10.0},
                 {"ICMS_ST_Valor", 0.0}, {"ICMS_BC", 100.0}, {"Valor_do_ICMS", 12.0}, {"Aliquota_de_ICMS", 12.0},
                 {"Indice_Preco_de_Venda", 50.0}});
        ei.post();
    }

    ContextoCusto contexto()
    {
        ContextoCusto c;
        c.parametro = [this](const QString& col) { return parametros.value(col); };
        c.empresas = &empresas;
        c.aliquotaEstado = [this](const QString& uf) {
            const auto i = estados.find(uf);
            return i == estados.end() ? 0.0 : i->second;
        };
        c.itensCadastro = &itens;
        c.itensCom = &itensCom;
        c.tabelasPreco = &tabelas;
        c.precoTabela = [](const QString& tabela, const QString& item) -> std::optional<double> {
            if (tabela == QLatin1String("0002") && item == QLatin1String("A1"))
                return 11.0;
            return std::nullopt;
        };
        c.informaRateio = s("2");
        c.log = &log;
        c.erro = [this](const QString& t) { erros << t; };
        return c;
    }
    void item(Valores v)
    {
        ei.edit();
        poe(ei, v);
        ei.post();
    }
    void cabecalho(Valores v)
    {
        ec.edit();
        poe(ec, v);
        ec.post();
    }
    void liga(std::initializer_list<std::pair<const char*, const char*>> p)
    {
        for (const auto& [k, v] : p)
            parametros.insert(s(k), s(v));
    }
};

void normal(Nota& n)
{
    n.liga({{"Subtrai_ICMS_CustoEntrada", "S"}, {"Subtrai_COFINS_CustoEntra", "S"}, {"Taxa_COFINS", "7.6"},
            {"Subtrai_PIS_CustoEntrada", "S"}, {"Taxa_PIS", "1.65"}, {"Atualiza_Tabela_Preco", "S"},
            {"Subtrai_ICMS_BC_PrVenda", "S"}, {"Tabela_Preco", "0002"}});
}

void lucratividade(Nota& n)
{
    n.liga({{"Calcular_COFINS_Lucrativ", "S"}, {"Taxa_Lucratividade", "30"}, {"Utiliza_COFINS_DBCR", "S"},
            {"Taxa_COFINS", "7.6"}, {"Subtrai_PIS_CustoEntrada", "S"}, {"Taxa_PIS", "1.65"}});
}

void semNaN(const ResultadoCusto& r)
{
    EXPECT_TRUE(std::isfinite(r.custoUnitario));
    EXPECT_TRUE(std::isfinite(r.custoInterno));
    EXPECT_TRUE(std::isfinite(r.precoVenda));
    for (const LinhaCusto& l : r.painel)
        EXPECT_TRUE(std::isfinite(l.valor)) << l.chave.toStdString();
}

} // namespace

// Normal mode: cost 9.00 - ICMS 1.20 - COFINS 0.684 + freight 0.50
// - PIS 0.1485 + IPI 1.00 = 8.4675; markup 50 % on it gives 12.70.
TEST(CustoVenda, ModoNormal)
{
    Nota n;
    normal(n);
    n.ei.edit();
    const ResultadoCusto r = calculaCustoItem(n.ec, n.ei, n.contexto(), true);
    n.ei.post();
    ASSERT_TRUE(r.calculado);
    EXPECT_FALSE(r.simples);
    EXPECT_DOUBLE_EQ(r.custoUnitario, 8.4675);
    EXPECT_DOUBLE_EQ(r.custoInterno, 8.4675);
    EXPECT_DOUBLE_EQ(r.basePreco, 8.4675);
    EXPECT_DOUBLE_EQ(r.vendaEntrada, 12.70);
    EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Preco_Venda")), 12.70);
    const std::vector<std::tuple<const char*, const char*, double>> painel = {
        {"Preço", "(=) Preço", 10.0},          {"Descto", "(-) Descto", 1.0},
        {"Líquido", "(=) Líquido", 9.0},       {"Frete", "(+) Frete", 0.5},
        {"IPI", "(+) IPI", 1.0},               {"ST", "(+) ST", 0.0},
        {"COFINS credit", "(-) COFINS/CR", 0.684}, {"COFINS debit", "(:) ......", 0.0},
        {"ICMS credit", "(-) ICMS/CR", 1.2},   {"ICMS debit", "(:) ....", 0.0},
        {"PIS credit", "(-) PIS/CR", 0.1485},  {"Ajustes", "(:) Ajustes", 0.0},
        {"Custo", "(=) Custo", 8.4675},        {"BC. PV", "(*) BC. PV", 8.4675},
        {"IC. PV", "(*) IC. PV", 4.23375},     {"Venda", "(=) Venda", 12.70},
    };
    for (const auto& [chave, rotulo, valor] : painel) {
        const QString k = QString::fromUtf8(chave);
        bool achou = false;
        for (const LinhaCusto& l : r.painel)
            if (l.chave == k) {
                achou = true;
                EXPECT_EQ(l.rotulo, QString::fromUtf8(rotulo)) << chave;
                EXPECT_NEAR(l.valor, valor, 1e-9) << chave;
            }
        EXPECT_TRUE(achou) << chave;
    }

    // Without the COFINS/ICMS parameters the cost keeps them: 9 + 0.5 + 1 - 0.1485.
    Nota sem;
    sem.liga({{"Subtrai_PIS_CustoEntrada", "S"}, {"Taxa_PIS", "1.65"}});
    sem.liga({{"Atualiza_Tabela_Preco", "S"}});
    sem.item({{"Preco_Venda", 99.0}});
    sem.ei.edit();
    const ResultadoCusto r2 = calculaCustoItem(sem.ec, sem.ei, sem.contexto(), false);
    sem.ei.post();
    EXPECT_DOUBLE_EQ(r2.custoUnitario, 10.3515);
    // The posting's path: no price computed, the one the user typed stays.
    EXPECT_FALSE(r2.comPrecoVenda);
    EXPECT_DOUBLE_EQ(sem.ei.asFloat(s("Preco_Venda")), 99.0);
}

// Profitability mode: IPI in the sum once, COFINS debit and credit, and the
// ICMS debit at the item's own outgoing rate (item A1 18 %, item B2 none).
TEST(CustoVenda, ModoLucratividadeComAliquotaDoProprioItem)
{
    Nota n;
    lucratividade(n);
    // 10.5 + 10.5*1.3*0.076 - 0.684 = 10.8534; + 10.8534*1.3*0.18 - 1.2 - 0.1485
    const ResultadoCusto a = calculaCustoItem(n.ec, n.ei, n.contexto(), false);
    EXPECT_DOUBLE_EQ(a.custoUnitario, 12.0446);
    EXPECT_NEAR(a.linha(s("ICMS debit")), 2.5397, 1e-9);
    EXPECT_NEAR(a.linha(s("COFINS debit")), 1.0374, 1e-9);
    EXPECT_NEAR(a.linha(s("IPI")), 1.0, 1e-9);

    n.item({{"Codigo_do_Item", s("B2")}});
    const ResultadoCusto b = calculaCustoItem(n.ec, n.ei, n.contexto(), false);
    EXPECT_DOUBLE_EQ(b.custoUnitario, 9.5049);
    EXPECT_EQ(b.linha(s("ICMS debit")), 0.0);

    // Back to A1 after B2: its own 18 % again, nothing kept from the item before.
    n.item({{"Codigo_do_Item", s("A1")}});
    EXPECT_DOUBLE_EQ(calculaCustoItem(n.ec, n.ei, n.contexto(), false).custoUnitario, 12.0446);
}

// Services, and operations A, D and T: the plain cost, no breakdown, no price.
TEST(CustoVenda, RamoSimples)
{
    for (const auto& [tipo, operacao] : std::vector<std::pair<const char*, const char*>>{{"C", "C"}, {"T", "D"}}) {
        Nota n;
        normal(n);
        n.item({{"Tipo_do_Item", s(tipo)}});
        n.cabecalho({{"Tipo_de_Operacao", s(operacao)}});
        n.ei.edit();
        const ResultadoCusto r = calculaCustoItem(n.ec, n.ei, n.contexto(), true);
        EXPECT_TRUE(r.simples);
        EXPECT_DOUBLE_EQ(r.custoUnitario, 10.5);   // (100 - 10 + 5 + 10) / 10
        EXPECT_DOUBLE_EQ(r.custoInterno, 10.5);
        EXPECT_TRUE(r.painel.isEmpty());
        EXPECT_TRUE(n.ei.isNull(s("Preco_Venda")));
    }
}

// The interstate difference: after 2016 by the inner base, before by the
// rate difference; none within the company's state; the state's own rate
// when the item has none, and the error dialog for a state without one.
TEST(CustoVenda, DiferencialDeAliquota)
{
    struct Caso {
        const char* nome;
        const char* uf;
        QDate entrada;
        const char* cfo;
        const char* cst;
        double aliquotaItem;
        bool acresce;
        const char* tipo;
        double difal;
        bool erro;
    };
    const std::vector<Caso> casos = {
        {"depois de 2016", "PR", QDate(2016, 3, 15), "2102", "000", 12, true, "2", 73.17, false},
        {"antes de 2016", "PR", QDate(2015, 12, 10), "2102", "000", 12, true, "2", 60.00, false},
        {"CFOP de uso e consumo", "PR", QDate(2016, 3, 15), "2556", "000", 12, false, "1", 73.17, false},
        {"sem o parâmetro", "PR", QDate(2016, 3, 15), "2102", "000", 12, false, "", 0, false},
        {"CST 60", "PR", QDate(2016, 3, 15), "2556", "060", 12, true, "", 0, false},
        {"mesmo estado da empresa", "SP", QDate(2016, 3, 15), "1102", "000", 12, true, "2", 0, false},
        {"estado sem alíquota", "XX", QDate(2016, 3, 15), "2102", "000", 0, true, "2", 0, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Nota n;
        if (c.acresce)
            n.liga({{"Acresce_DifAliq_Custo", "S"}});
        n.cabecalho({{"UF", s(c.uf)}, {"Data_de_Entrada", c.entrada}});
        n.item({{"CFO", s(c.cfo)}, {"Tipo_Tributacao", s(c.cst)}, {"ICMS_BC", 1000.0}, {"Valor_do_ICMS", 120.0},
                {"Aliquota_de_ICMS", c.aliquotaItem}});
        n.ei.edit();
        const ResultadoCusto r = calculaCustoItem(n.ec, n.ei, n.contexto(), false);
        n.ei.post();
        EXPECT_EQ(r.incidenciaDifAl, s(c.tipo));
        EXPECT_NEAR(r.difAl, c.difal, 1e-9);
        EXPECT_NEAR(n.ei.asFloat(s("VALOR_DIF_ALIQ_ICMS")), c.difal, 1e-9);
        EXPECT_EQ(n.ei.asString(s("INCIDENCIA_DIF_ALIQ_ICMS")), s(c.tipo));
        EXPECT_EQ(!n.erros.isEmpty(), c.erro);
        if (c.erro)
            EXPECT_TRUE(n.erros.constFirst().startsWith(s("O Estado de [XX], sem % ICMS para\n")));
    }

    // The state's own rate when the item has none: base = the fallback
    // (goods - discount + IPI + freight = 105.00) at 12 % against 18 %.
    Nota n;
    n.liga({{"Acresce_DifAliq_Custo", "S"}});
    n.cabecalho({{"UF", s("PR")}});
    n.item({{"Aliquota_de_ICMS", 0.0}});
    const ResultadoCusto r = calculaCustoItem(n.ec, n.ei, n.contexto(), false);
    // inner base R2((105 - 12.60) / 0.82) = 112.68; 18 % = 20.28; minus 12.60
    EXPECT_NEAR(r.difAl, 7.68, 1e-9);
}

// Quantity conversion, and the guards: zero quantity divides by 1 (the
// panel's price adds the discount back), zero goods value gives no share,
// no converted quantity falls back to the factor.
TEST(CustoVenda, ConversaoEDivisoesGuardadas)
{
    struct Conversao {
        double fator, quantidade, convertida, fatorFinal;
    };
    for (const Conversao& c : std::vector<Conversao>{{0.5, 3, 1.5, 0.5}, {12, 2.5, 30, 12}, {0, 4, 4, 1},
                                                     {0.3333, 1, 0.333, 0.3333}}) {
        Nota n;
        n.item({{"Fator_de_Conversao", c.fator}, {"Quantidade", c.quantidade}});
        EXPECT_TRUE(converteQuantidade(n.ei, &n.log));
        EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Quantidade_Convertida")), c.convertida);
        EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Fator_de_Conversao")), c.fatorFinal);
        n.ei.post();
    }

    Nota n;
    normal(n);
    n.item({{"Quantidade_Convertida", 40.0}});
    const ResultadoCusto conv = calculaCustoItem(n.ec, n.ei, n.contexto(), false);
    EXPECT_DOUBLE_EQ(conv.custoInterno, 2.1169);   // 8.4675 * 10 / 40

    Nota z;
    normal(z);
    z.cabecalho({{"Valor_Mercadoria", 0.0}, {"Valor_Acrescimos_Desctos", 3.0}});
    z.item({{"Quantidade", 0.0}, {"Quantidade_Convertida", 0.0}, {"Fator_de_Conversao", 0.0},
            {"Valor_Desconto_Unitario", 0.5}});
    z.ei.edit();
    const ResultadoCusto r = calculaCustoItem(z.ec, z.ei, z.contexto(), true);
    z.ei.post();
    ASSERT_TRUE(r.calculado);
    semNaN(r);
    EXPECT_TRUE(std::isfinite(z.ei.asFloat(s("Preco_Venda"))));
    EXPECT_DOUBLE_EQ(r.linha(QString::fromUtf8("Preço")), 10.0 + 0.5 + 10.0);
    EXPECT_DOUBLE_EQ(r.linha(s("Rateios")), 0.0);   // no goods value: no share
    ContextoCusto proporcional = z.contexto();
    proporcional.informaRateio = s("1");
    semNaN(calculaCustoItem(z.ec, z.ei, proporcional, true));
    EXPECT_TRUE(std::isfinite(z.ei.asFloat(s("Preco_Venda"))));
}

// The edit path needs a company; it stores both costs on the item. The
// price proposal gives an eligible item the parameters' table, its price
// there and the item's markup.
TEST(CustoVenda, RecalculoEPropostaDePreco)
{
    Nota n;
    normal(n);
    n.cabecalho({{"Codigo_da_Empresa", QString()}});
    EXPECT_FALSE(recalculaItem(n.ec, n.ei, n.contexto()));
    EXPECT_TRUE(n.log.LtLog().constLast().contains(QString::fromUtf8("Calculo não efetuado informe a Empresa")));
    EXPECT_EQ(n.ei.asFloat(s("Custo_Unitario")), 0.0);

    n.cabecalho({{"Codigo_da_Empresa", s("0001")}});
    EXPECT_TRUE(recalculaItem(n.ec, n.ei, n.contexto()));
    n.ei.post();
    EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Custo_Unitario")), 8.4675);
    EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Custo_Medio_Unitario")), 8.4675);

    n.item({{"Indice_Preco_de_Venda", 0.0}, {"Preco_Venda", 0.0}});
    preparaPrecoVenda(n.ec, n.ei, n.contexto());
    n.ei.post();
    EXPECT_EQ(n.ei.asString(s("LOOKUP_TABELA_PRECO")), s("0002"));
    EXPECT_EQ(n.ei.asString(s("Descricao_Tabela_Preco")), s("TABELA VAREJO"));
    EXPECT_DOUBLE_EQ(n.ei.asFloat(s("PRECO_UNITARIO_TABELA")), 11.0);
    EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Indice_Preco_de_Venda")), 50.0);
    EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Preco_Venda")), 12.70);

    // A resale item of another operation is not eligible: everything cleared.
    n.cabecalho({{"Tipo_de_Operacao", s("D")}});
    preparaPrecoVenda(n.ec, n.ei, n.contexto());
    n.ei.post();
    EXPECT_TRUE(n.ei.isNull(s("LOOKUP_TABELA_PRECO")));
    EXPECT_TRUE(n.ei.isNull(s("Preco_Venda")));
}

// The markup of the current item goes to every item, each with its price.
TEST(CustoVenda, MarkupParaTodos)
{
    Nota n;
    normal(n);
    n.ei.append();
    poe(n.ei, {{"Codigo_do_Item", s("B2")}, {"Tipo_do_Item", s("T")}, {"Tipo_Tributacao", s("000")}, {"Quantidade", 2.0},
               {"Fator_de_Conversao", 1.0}, {"Preco_Unitario", 5.0}, {"Preco_Total", 10.0},
               {"Indice_Preco_de_Venda", 0.0}});
    n.ei.post();
    n.ei.moveTo(0);
    n.item({{"Indice_Preco_de_Venda", 10.00004}});
    aplicaMarkupATodos(n.ec, n.ei, n.contexto());
    EXPECT_EQ(n.ei.currentIndex(), 0);
    EXPECT_FALSE(n.ei.isEditing());
    n.ei.moveTo(1);
    EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Indice_Preco_de_Venda")), 10.0);
    // 10.00 / 2 = 5.00 less the COFINS (0.38) and PIS (0.0825) credits: 4.5375; plus 10 %.
    EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Custo_Medio_Unitario")), 4.5375);
    EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Preco_Venda")), 4.99);
}

// The note-level adjustment left: every item costed again with its share,
// back on the first row.
TEST(CustoVenda, AjusteDaNotaRecalculaTodos)
{
    Nota n;
    normal(n);
    n.cabecalho({{"Valor_Acrescimos_Desctos", 10.0}});
    n.ei.append();
    poe(n.ei, {{"Codigo_do_Item", s("B2")}, {"Tipo_do_Item", s("C")}, {"Quantidade", 1.0}, {"Preco_Total", 0.0}});
    n.ei.post();
    recalculaTodos(n.ec, n.ei, n.contexto());
    EXPECT_EQ(n.ei.recNo(), 1);
    EXPECT_FALSE(n.ei.isEditing());
    // A1 holds all the goods: the whole 10.00, 1.00 a unit over 8.4675.
    EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Custo_Medio_Unitario")), 9.4675);
    n.ei.moveTo(1);
    EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Custo_Medio_Unitario")), 0.0);
    EXPECT_FALSE(n.ei.isNull(s("Custo_Unitario")));
}

// What the posting writes into the price table: only marked, eligible items
// with a table; the rise over the table's price to the cent.
TEST(CustoVenda, PrecoParaATabela)
{
    Nota n;
    normal(n);
    n.item({{"LOOKUP_TABELA_PRECO", s("0002")}, {"PRECO_UNITARIO_TABELA", 11.0}, {"Preco_Venda", 12.70},
            {"ATUALIZA_TBPRITE", false}});
    EXPECT_FALSE(precoParaTabela(n.ec, n.ei, n.contexto()).has_value());
    n.item({{"ATUALIZA_TBPRITE", true}});
    auto p = precoParaTabela(n.ec, n.ei, n.contexto());
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->tabela, s("0002"));
    EXPECT_EQ(p->item, s("A1"));
    EXPECT_TRUE(p->atualizaPreco);
    EXPECT_DOUBLE_EQ(p->taxa, 15.45);   // 12.70 over 11.00
    n.item({{"PRECO_UNITARIO_TABELA", 0.0}});
    EXPECT_EQ(precoParaTabela(n.ec, n.ei, n.contexto())->taxa, 0.0);
    n.item({{"Preco_Venda", 0.0}});
    EXPECT_FALSE(precoParaTabela(n.ec, n.ei, n.contexto())->atualizaPreco);
    n.cabecalho({{"Tipo_de_Operacao", s("D")}});
    EXPECT_FALSE(precoParaTabela(n.ec, n.ei, n.contexto()).has_value());

    EXPECT_FALSE(precoDifereDaTabela(12.701, 12.70));
    EXPECT_TRUE(precoDifereDaTabela(12.71, 12.70));
    EXPECT_EQ(textoConfirmaPreco(1234.5, QDate(2026, 3, 2), 12.7),
              QString::fromUtf8("Valor da Tabela:   1.234,50\nData Referente.: 02/03/2026\nValor Calculado:      12,70\n"));
}

// The line total follows the unit discount and its rate.
TEST(CustoVenda, TotalDaLinha)
{
    Nota n;
    n.item({{"TAXA_DESCONTO_UNITARIO", 10.0}});
    aplicaTaxaDesconto(n.ei);
    EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Valor_Desconto_Unitario")), 1.0);
    EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Preco_Total")), 90.0);
    n.ei.setValue(s("Quantidade"), 0.0);
    recalculaPrecoTotal(n.ei);
    EXPECT_DOUBLE_EQ(n.ei.asFloat(s("Preco_Total")), 9.0);
}
