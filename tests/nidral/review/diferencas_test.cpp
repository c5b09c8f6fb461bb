// The totals check of a reviewed note against its header.

#include "diferencas.h"
#include "nota_memoria.h"

#include "log.h"

#include <gtest/gtest.h>

using namespace nidral;
using teste::NotaMemoria;

namespace {

const DiferencaTotal& linha(const QList<DiferencaTotal>& l, const char* rotulo)
{
    for (const DiferencaTotal& d : l)
        if (d.rotulo == QString::fromUtf8(rotulo))
            return d;
    ADD_FAILURE() << "sem a linha " << rotulo;
    static DiferencaTotal nada;
    return nada;
}

// Two goods and one service whose sums match the header exactly.
void notaQueFecha(NotaMemoria& m)
{
    m.item({{"Tipo_do_Item", QStringLiteral("P")}, {"Preco_Total", 100.0}, {"ICMS_BC", 100.0}, {"Valor_do_ICMS", 18.0},
            {"ICMS_ST_BC", 50.0}, {"ICMS_ST_Valor", 4.5}, {"Valor_do_IPI", 10.0}});
    m.item({{"Tipo_do_Item", QStringLiteral("P")}, {"Preco_Total", 200.0}, {"ICMS_BC", 200.0}, {"Valor_do_ICMS", 24.0}});
    m.item({{"Tipo_do_Item", QStringLiteral("C")}, {"Preco_Total", 50.0}, {"ISSQN_BC", 50.0}, {"Valor_do_ISSQN", 2.5}});
    m.cabecalho({{"Valor_Mercadoria", 300.0}, {"Valor_Servico", 50.0}, {"Valor_BCICMS", 300.0}, {"Valor_ICMS", 42.0},
                 {"Valor_BCSubstituicao_ICMS", 50.0}, {"Valor_Substituicao_ICMS", 4.5}, {"Valor_IPI", 10.0},
                 {"Valor_BCISSQN", 50.0}, {"Valor_ISSQN", 2.5}, {"Valor_Desconto", 7.0}, {"Valor_do_Frete", 3.0},
                 {"Valor_do_Seguro", 1.0}, {"Valor_Despesas_Acessorias", 2.0},
                 // 350 - 7 + 10 (IPI) + 4.5 (ST) + 2 + 1 + 3
                 {"Valor_Nota_Fiscal", 363.5}});
}

} // namespace

// A note that adds up: eleven lines in the tab's order, all without
// difference, and the success line in the log.
TEST(Diferencas, NotaQueFechaNaoTemDiferenca)
{
    NotaMemoria m;
    notaQueFecha(m);
    m.ei.setRecNo(2);
    const QList<DiferencaTotal> l = calculaDiferencas(m.ec, m.ei);
    QStringList rotulos;
    for (const DiferencaTotal& d : l) {
        rotulos << d.rotulo;
        EXPECT_FALSE(d.temDiferenca()) << d.rotulo.toStdString();
    }
    EXPECT_EQ(rotulos.join(QLatin1Char('|')),
              QStringLiteral("Produtos|Serviços|Prd+Srv|BC ICMS|Vr ICMS|BC ST|Vr ST|BC ISSQN|Vr ISSQN|IPI|Total NF"));
    EXPECT_EQ(rotulos, rotulosDiferencas());
    EXPECT_DOUBLE_EQ(linha(l, "Total NF").calculado, 363.5);
    EXPECT_DOUBLE_EQ(linha(l, "Prd+Srv").calculado, 350.0);
    EXPECT_EQ(m.ei.recNo(), 2);   // the current item stays
    TLog log;
    EXPECT_TRUE(registraDiferencas(log, l));
    EXPECT_EQ(log.LtLog().filter(QStringLiteral("Calculando Totais")).size(), 1);
    EXPECT_EQ(log.LtLog().filter(QStringLiteral("Os Calculos da Nota estão Corretos")).size(), 1);
}

// Differences are computed minus header, judged at cents, and shown with a
// leading minus when the items give less.
TEST(Diferencas, ComparadasEmCentavos)
{
    struct Caso {
        const char* nome;
        double itemProduto, itemServico, mercadoria, servico;
        double produtos, servicos;   // the expected differences
    };
    const Caso casos[] = {
        {"itens somam 100,004 contra 100,00: sem diferença", 100.004, 0, 100, 0, 0, 0},
        {"itens somam 100,006 contra 100,00: diferença de um centavo", 100.006, 0, 100, 0, 0.006, 0},
        {"itens a menos: diferença negativa", 90, 0, 100, 0, -10, 0},
        {"só serviços e mercadoria 0: os serviços contra Valor_Servico", 0, 40, 0, 45, 0, -5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        NotaMemoria m;
        if (c.itemProduto != 0)
            m.item({{"Tipo_do_Item", QStringLiteral("P")}, {"Preco_Total", c.itemProduto}});
        if (c.itemServico != 0)
            m.item({{"Tipo_do_Item", QStringLiteral("C")}, {"Preco_Total", c.itemServico}});
        m.cabecalho({{"Valor_Mercadoria", c.mercadoria}, {"Valor_Servico", c.servico},
                     {"Valor_Nota_Fiscal", c.mercadoria + c.servico}});
        const QList<DiferencaTotal> l = calculaDiferencas(m.ec, m.ei);
        EXPECT_DOUBLE_EQ(linha(l, "Produtos").diferenca, c.produtos);
        EXPECT_DOUBLE_EQ(linha(l, "Serviços").diferenca, c.servicos);
        EXPECT_EQ(temDiferencas(l), c.produtos != 0 || c.servicos != 0);
    }
    EXPECT_EQ(formataDiferenca(-10), QStringLiteral("-10,00"));
    EXPECT_EQ(formataDiferenca(1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(formataDiferenca(0.006), QStringLiteral("0,01"));
}

// A changed item shows in its lines and in the note total; the log then has
// no success line, and the command line's text names the line.
TEST(Diferencas, ItemAlteradoApareceNoTotal)
{
    NotaMemoria m;
    notaQueFecha(m);
    m.ei.first();
    m.ei.edit();
    m.ei.setValue(QStringLiteral("Valor_do_IPI"), 12.0);
    m.ei.post();
    const QList<DiferencaTotal> l = calculaDiferencas(m.ec, m.ei);
    EXPECT_DOUBLE_EQ(linha(l, "IPI").diferenca, 2.0);
    EXPECT_DOUBLE_EQ(linha(l, "Total NF").diferenca, 2.0);
    EXPECT_FALSE(linha(l, "Produtos").temDiferenca());
    TLog log;
    EXPECT_FALSE(registraDiferencas(log, l));
    EXPECT_TRUE(log.LtLog().filter(QStringLiteral("Corretos")).isEmpty());
    EXPECT_TRUE(textoDiferencas(l).contains(QStringLiteral("IPI: calculado 12,00 nota 10,00 diferença 2,00")));
}
