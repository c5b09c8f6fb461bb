// The product query window: its checks in order, the search by one column with the
// chosen table's prices, and the choices kept for the next opening.
#include "clientesteste.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "agrupaitens.h"
#include "frmconsultaprodutos.h"
#include "sistema.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Fixture that adds to the customer fixture a company, two price tables and five items. Each
// item's kind, INATIVO flag and brand decide whether a search offers it.
class ConsultaProdutos : public ClientesTeste {
protected:
    void SetUp() override
    {
        ClientesTeste::SetUp();
        // The company box opens on this code, which is why the test expects 0001 to be
        // preselected.
        ParametrosPedido().CodigoEmpresa = QStringLiteral("0001");
        sql(QStringLiteral("INSERT INTO CAD_EMPRESAS (ID, CODIGO_DA_EMPRESA, RAZAO_SOCIAL_EMPRESA) VALUES (1, '0001', 'AURORA MODAS')"));
        // Table 001 is active and table 003 is not, so the table box offers a single entry, as the
        // count of 1 asserts.
        sql(QStringLiteral("INSERT INTO VEN_TBPRCAB (ID, CODIGO_DA_TABELA, DESCRICAO_DA_TABELA, USA_TLMK, ATIVA) VALUES (1, '001', 'VAREJO', 'S', 'S')"));
        sql(QStringLiteral("INSERT INTO VEN_TBPRCAB (ID, CODIGO_DA_TABELA, DESCRICAO_DA_TABELA, USA_TLMK, ATIVA) VALUES (2, '003', 'ANTIGA', 'S', 'N')"));
        // The brand searches below return CAMISA POLO, CALCA JEANS and MEIA. BERMUDA, with INATIVO
        // "S", and JAQUETA, of kind "X", never appear in the results.
        const struct { const char* codigo; const char* descricao; const char* tipo; const char* inativo; const char* marca; } itens[] = {
            {"1000000001", "CAMISA POLO", "D", "N", "ACME TEXTIL"},
            {"1000000002", "CALCA JEANS", "P", "", "ACME TEXTIL"},      // empty INATIVO: active
            {"1000000003", "BERMUDA", "D", "S", "ACME TEXTIL"},         // inactive
            {"1000000004", "JAQUETA", "X", "N", "ACME TEXTIL"},         // kind not sold
            {"1000000005", "MEIA", "D", "N", "OUTRA MARCA"},
        };
        for (const auto& i : itens)
            sql(QStringLiteral("INSERT INTO EST_ITENS (ID, CODIGO_DO_ITEM, DESCRICAO_DO_ITEM, TIPO_DO_ITEM, INATIVO, "
                               "DESCRICAO_DA_MARCA, UNIDADE_FISCAL) VALUES (NEXT VALUE FOR GEN_EST_ITENS_ID, ?, ?, ?, ?, ?, 'UN')"),
                {QLatin1String(i.codigo), QLatin1String(i.descricao), QLatin1String(i.tipo), QLatin1String(i.inativo),
                 QLatin1String(i.marca)});
        // Only CAMISA POLO gets a price in table 001, so CALCA JEANS comes back with an empty
        // VR_UNITARIO.
        sql(QStringLiteral("INSERT INTO VEN_TBPRITE (ID, CODIGO_DA_TABELA, CODIGO_DO_ITEM, TIPO_DO_ITEM, PRECO_UNITARIO) "
                           "VALUES (1, '001', '1000000001', 'D', 59.9)"));
    }
    // Runs the search and returns the attention messages it raised, joined by " | ", or an empty
    // string when it raised none. Clearing the script first keeps messages from earlier steps out
    // of the result.
    QString aviso(TfrmConsultaProdutos& j)
    {
        TMensagens::limpaRoteiro();
        j.Ir();
        return textos(MsAtencao).join(QStringLiteral(" | "));
    }
};

TEST_F(ConsultaProdutos, ChecagensPesquisaPorMarcaEEscolhasGuardadas)
{
    {
        TfrmConsultaProdutos j(*dm);
        j.show();
        (void)QTest::qWaitForWindowExposed(&j, 2000);
        EXPECT_EQ(j.windowTitle(), QStringLiteral("Consulta Produtos"));
        // The company comes from the parameters; only active tables are offered.
        EXPECT_EQ(j.cbEmpresa()->currentData().toString(), QStringLiteral("0001"));
        EXPECT_EQ(j.cbTabela()->count(), 1);
        // With no company chosen, the first check fires. Each later step fills one more box, so
        // the messages show the order of the checks: company, table, option, then value.
        j.cbEmpresa()->setCurrentIndex(-1);
        EXPECT_EQ(aviso(j), QStringLiteral("Informe a Empresa!"));
        j.cbEmpresa()->setCurrentIndex(0);
        EXPECT_EQ(aviso(j), QStringLiteral("Informe a Tabela de Preços!"));
        j.cbTabela()->setCurrentIndex(0);
        EXPECT_EQ(aviso(j), QStringLiteral("Informe a Opção de Pesquisa!"));
        j.cbOpcao()->setCurrentIndex(j.cbOpcao()->findText(QStringLiteral("7 - Marca")));
        EXPECT_EQ(aviso(j), QStringLiteral("Informe o valor de Pesquisa!"));
        // When the test runs offscreen, no widget may hold the focus, so having none is accepted
        // as well.
        EXPECT_TRUE(j.edValor()->hasFocus() || !QApplication::focusWidget());

        // Two words, in that order, in the brand's description; upper case as typed.
        QTest::keyClicks(j.edValor(), QStringLiteral("acme text"));
        // The text was typed in lower case, and the box holds it in capitals.
        EXPECT_EQ(j.edValor()->text(), QStringLiteral("ACME TEXT"));
        EXPECT_EQ(aviso(j), QString());
        DataSet& r = j.itens();
        QStringList achados;
        // Builds "description=price" for each row, in result order. Example: CALCA JEANS has no
        // price in table 001, so its row gives "CALCA JEANS=".
        for (int i = 0; i < r.recordCount(); ++i)
            achados << r.valueAt(i, r.fieldIndex(QStringLiteral("DESCRICAO_DO_ITEM"))).toString() + QLatin1Char('=')
                           + r.valueAt(i, r.fieldIndex(QStringLiteral("VR_UNITARIO"))).toString();
        EXPECT_EQ(achados, (QStringList{QStringLiteral("CALCA JEANS="), QStringLiteral("CAMISA POLO=59.9")}));
        // The status shows the current row out of the total rows: row 1 of the 2 found.
        EXPECT_EQ(j.textoStatus(), QStringLiteral("1 de 2"));
        j.ckDetalhe()->setChecked(true);
        EXPECT_TRUE(j.painelDados()->isVisible());
        EXPECT_EQ(j.textoDados(QStringLiteral("Marca")), QStringLiteral("ACME TEXTIL"));
        j.close();
    }
    // The window has been destroyed by now. The chosen search option is read back from the
    // settings section CONSULTA_ITENS, where closing stored it.
    EXPECT_EQ(TDM_Cupom::LeIni(QStringLiteral("CONSULTA_ITENS"), QStringLiteral("OPCAO_PESQUISA"), QString()),
              QStringLiteral("7 - Marca"));
    // Opened again: the choices are back and the search runs once.
    TfrmConsultaProdutos j(*dm);
    j.show();
    (void)QTest::qWaitForWindowExposed(&j, 2000);
    EXPECT_EQ(j.cbTabela()->currentData().toString(), QStringLiteral("001"));
    EXPECT_EQ(j.edValor()->text(), QStringLiteral("ACME TEXT"));
    // No aviso call comes first, so these two rows come from the search the reopened window ran on
    // its own with the restored choices.
    EXPECT_EQ(j.itens().recordCount(), 2);
}

// "Agrupar" shows the group-by area in place of the grid: one node per brand with its
// items; moving in it moves the details; the filter row narrows the groups too.
TEST_F(ConsultaProdutos, AgruparMostraOsItensPorGrupo)
{
    TfrmConsultaProdutos j(*dm);
    j.show();
    (void)QTest::qWaitForWindowExposed(&j, 2000);
    j.cbTabela()->setCurrentIndex(0);
    j.cbOpcao()->setCurrentIndex(j.cbOpcao()->findText(QStringLiteral("7 - Marca")));
    QTest::keyClicks(j.edValor(), QStringLiteral("A"));
    ASSERT_EQ(aviso(j), QString());
    // "A" occurs in both ACME TEXTIL and OUTRA MARCA, giving CALCA JEANS, CAMISA POLO and MEIA.
    ASSERT_EQ(j.itens().recordCount(), 3);

    j.ckAgrupar()->setChecked(true);
    EXPECT_TRUE(j.grupos()->isVisible());
    EXPECT_FALSE(j.grade()->isVisible());
    TAgrupaItens& g = *j.grupos();
    g.cbAgrupaPor()->setCurrentIndex(g.cbAgrupaPor()->findText(QStringLiteral("Marca")));
    QTreeWidget* a = g.arvore();
    // Grouped by brand, there is one top node per brand, and its label carries the item count in
    // brackets.
    ASSERT_EQ(a->topLevelItemCount(), 2);
    EXPECT_EQ(a->topLevelItem(0)->text(0), QStringLiteral("ACME TEXTIL (2)"));
    EXPECT_EQ(a->topLevelItem(1)->text(0), QStringLiteral("OUTRA MARCA (1)"));
    EXPECT_EQ(a->topLevelItem(1)->child(0)->text(0), QStringLiteral("MEIA"));

    j.ckDetalhe()->setChecked(true);
    a->setCurrentItem(a->topLevelItem(1)->child(0));
    // A leaf yields its item code, while a brand node yields an empty choice, as asserted a few
    // lines below.
    EXPECT_EQ(g.escolhaAtual(), QStringLiteral("1000000005"));
    EXPECT_EQ(j.textoDados(QStringLiteral("Marca")), QStringLiteral("OUTRA MARCA"));
    a->setCurrentItem(a->topLevelItem(0));
    EXPECT_EQ(g.escolhaAtual(), QString());

    // The filter leaves only CAMISA POLO, so only the ACME TEXTIL node remains, now with a count
    // of (1).
    QTest::keyClicks(j.edFiltro(), QStringLiteral("CAMISA"));
    ASSERT_EQ(a->topLevelItemCount(), 1);
    EXPECT_EQ(a->topLevelItem(0)->text(0), QStringLiteral("ACME TEXTIL (1)"));

    // Unchecking swaps the grid back in for the group area.
    j.ckAgrupar()->setChecked(false);
    EXPECT_TRUE(j.grade()->isVisible());
    EXPECT_FALSE(j.grupos()->isVisible());
}
