// The review's reactions as each load attaches them to the working note, on
// the demo back office: the company's change costs every item with the real
// calculation, a tax code brings its class, the cost inputs recompute the
// item, and a due date its date to pay.

#include "tela_teste.h"

#include <QDate>
#include <cmath>

using namespace nidral;
using teste::Tela;

TEST(ReacoesRevisao, CodigosCustoEVencimento)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    t.empresa(QStringLiteral("0001"));
    DataSet& ei = t.ei();
    ASSERT_GT(ei.recordCount(), 1);
    for (int l = 0; l < ei.recordCount(); ++l) {
        const double custo = ei.valueAt(l, ei.fieldIndex(QStringLiteral("Custo_Medio_Unitario"))).toDouble();
        EXPECT_TRUE(std::isfinite(custo));
        EXPECT_GT(custo, 0.0) << "item " << l + 1 << "\n" << t.textoLog();
    }

    // A tax code typed on the item: its class and the amounts it clears.
    ei.first();
    ei.edit();
    ei.setValue(QStringLiteral("Tipo_Tributacao"), QStringLiteral("040"));
    ei.setValue(QStringLiteral("PIS_CST"), QStringLiteral("74"));
    ei.post();
    EXPECT_EQ(t.eis("Tributacao_de_ICMS"), QStringLiteral("I"));
    EXPECT_EQ(ei.asFloat(QStringLiteral("Valor_do_ICMS")), 0.0);
    EXPECT_EQ(t.eis("PIS_CST_Aux"), QStringLiteral("N"));

    // The conversion factor recomputes the item: twice the internal units,
    // half the cost per internal unit.
    const double quantidade = ei.asFloat(QStringLiteral("Quantidade"));
    ei.edit();
    ei.setValue(QStringLiteral("Fator_de_Conversao"), 2.0);
    ei.post();
    EXPECT_DOUBLE_EQ(ei.asFloat(QStringLiteral("Quantidade_Convertida")), quantidade * 2);
    EXPECT_NEAR(ei.asFloat(QStringLiteral("Custo_Unitario")), ei.asFloat(QStringLiteral("Custo_Medio_Unitario")) / 2,
                0.0001);

    // A markup of 0 clears the sale price.
    ei.edit();
    ei.setValue(QStringLiteral("Preco_Venda"), 12.5);
    ei.setValue(QStringLiteral("Indice_Preco_de_Venda"), 0.0);
    ei.post();
    EXPECT_TRUE(ei.isNull(QStringLiteral("Preco_Venda")));

    // A due date on a Saturday is paid on Monday.
    DataSet& cp = t.b(NotaTrabalho::NotaECP);
    ASSERT_GT(cp.recordCount(), 0);
    cp.first();
    cp.edit();
    cp.setValue(QStringLiteral("Data_de_Vencimento"), QDate(2027, 1, 16));
    cp.post();
    EXPECT_EQ(cp.asDate(QStringLiteral("Data_a_Pagar")), QDate(2027, 1, 18));
}
