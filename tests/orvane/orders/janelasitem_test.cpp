// The item windows driven offscreen from the order window: an item typed in the item
// window (a refused fractional quantity first), a size/colour entry of two colours, and
// a product chosen in the product query going into the order.
#include "baseitem.h"

#include "dataset.h"
#include "frmconsulta.h"
#include "frmgradeitens.h"
#include "frmitemg.h"
#include "frmpedidog.h"
#include "gradeitens.h"
#include "janelascliente.h"
#include "janelasitem.h"
#include "janelasteste.h"
#include "pedido.h"
#include "sistema.h"
#include "transacao.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using apoio::esperaAte;
using apoio::mostraAtiva;
using apoio::quandoModal;

namespace {

// Fixture for the item-window tests. Each test triggers an order command that opens a modal item
// window, and the test drives that window through handlers registered with quandoModal beforehand.
class JanelaItem : public BaseItem {
protected:
    void SetUp() override
    {
        BaseItem::SetUp();
        // Runs after BaseItem::SetUp, so the base fixture's data and order setup exist before the
        // windows are attached to the order commands.
        RegistraJanelasItem();
    }
    void TearDown() override
    {
        // Each of the three commands registered for these tests gets an empty action again, so no
        // window from this fixture stays attached to the order commands once the test ends.
        for (ComandoPedido c : {ComandoPedido::NovoItem, ComandoPedido::AlterarItem, ComandoPedido::ConsultarTabela})
            RegistraAcaoPedido(c, {});
        BaseItem::TearDown();
    }
    // A new order for customer 0100 in the window.
    void novaVenda(TfrmPedidoG& w)
    {
        mostraAtiva(&w);
        // The handler has to be registered before the trigger because trigger() blocks while the
        // customer check dialog is modal. The handler types customer 0100 and confirms the dialog
        // from inside that modal loop.
        quandoModal([](QWidget* m) {
            auto* d = qobject_cast<TFChecaCliente*>(m);
            ASSERT_NE(d, nullptr);
            d->edCodigo()->setText(QStringLiteral("0100"));
            d->btOk()->click();
        });
        w.Comando(ComandoPedido::NovaVenda)->trigger();
        // If the start fails, the assertion shows every error message joined with '|'.
        ASSERT_EQ(w.StatusVenda(), tNovaVenda) << textos(MsErro).join(QLatin1Char('|')).toStdString();
    }
    static void digita(QWidget* campo, const QString& texto)
    {
        // Focus is set first so that a later enter() with no target lands on this same field.
        campo->setFocus();
        QTest::keyClicks(campo, texto);
    }
    static void enter(QWidget* alvo = nullptr)
    {
        // With no target, Return goes to whichever widget holds the focus. This lets the tests
        // follow the window's own focus moves from field to field.
        QTest::keyClick(alvo ? alvo : QApplication::focusWidget(), Qt::Key_Return);
    }
    // The next modal window of that type is closed without a choice.
    template <class Janela>
    static void cancelaProxima()
    {
        // The handler fails with the real class name if the next modal has another type. It then
        // rejects the dialog, which closes it as a cancel.
        quandoModal([](QWidget* m) {
            ASSERT_NE(qobject_cast<Janela*>(m), nullptr) << m->metaObject()->className();
            static_cast<QDialog*>(m)->reject();
        });
    }
};

TEST_F(JanelaItem, ItemPelaJanelaDoItem)
{
    TfrmPedidoG w(*dm);
    novaVenda(w);
    bool visto = false;
    // This handler runs inside the modal loop of the item window that NovoItem opens below. visto
    // proves that the window really opened.
    quandoModal([&](QWidget* m) {
        auto* d = qobject_cast<TfrmItemG*>(m);
        ASSERT_NE(d, nullptr);
        mostraAtiva(d);
        visto = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Item"));
        EXPECT_EQ(d->painelModo()->text(), QStringLiteral(" Modo Quantidade"));
        EXPECT_EQ(QApplication::focusWidget(), d->edCodigo());
        // An unknown code keeps the focus in the code field.
        digita(d->edCodigo(), QStringLiteral("999"));
        enter();
        // The warning can be raised after the key event returns, so the test waits for it instead
        // of reading the messages at once.
        EXPECT_TRUE(esperaAte([&] { return !textos(MsAtencao).isEmpty(); }));
        EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("Item não Encontrado !")});
        EXPECT_TRUE(esperaAte([&] { return QApplication::focusWidget() == d->edCodigo(); }));

        // The recorded messages are cleared so that the next checks see only what the following
        // steps raise.
        TMensagens::limpaRoteiro();
        d->edCodigo()->clear();
        digita(d->edCodigo(), QStringLiteral("1000000001"));
        enter();
        EXPECT_TRUE(esperaAte([&] { return d->edDescricao()->text() == QStringLiteral("ITEM 1000000001"); }));
        // The price is shown with a comma as the decimal separator.
        EXPECT_EQ(d->edPreco()->text(), QStringLiteral("10,50"));
        // A fractional quantity of pieces is refused; the window stays.
        d->edQuantidade()->clear();
        digita(d->edQuantidade(), QStringLiteral("1,5"));
        // OK is clicked directly, so the fractional quantity reaches the window's own check and
        // not just a field edit.
        d->btOk()->click();
        EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("Quantidade está fracionada e a unidade do produto é inteira !")});
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d->edQuantidade());

        TMensagens::limpaRoteiro();
        d->edQuantidade()->clear();
        digita(d->edQuantidade(), QStringLiteral("3"));
        enter();
        // Enter in the quantity field recomputes the total: 3 × 10,50 = 31,50.
        EXPECT_EQ(d->edTotal()->text(), QStringLiteral("31,50"));
        // The next item window that opens is left with Escape in its code field.
        quandoModal([](QWidget* m2) {
            auto* proxima = qobject_cast<TfrmItemG*>(m2);
            ASSERT_NE(proxima, nullptr);
            mostraAtiva(proxima);
            ASSERT_EQ(QApplication::focusWidget(), proxima->edCodigo());
            QTest::keyClick(proxima->edCodigo(), Qt::Key_Escape);
        });
        d->btOk()->click();
    });
    // The trigger returns only after every modal handled above has closed.
    w.Comando(ComandoPedido::NovoItem)->trigger();
    EXPECT_TRUE(visto);
    // No message of any kind may be left over after the accepted steps.
    EXPECT_TRUE(TMensagens::chamadas().isEmpty()) << textos(MsAtencao).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.gradeItens()->model()->rowCount(), 1);
    const QString numero = w.Pedido().Numero();
    QSqlQuery q = executaSql(dm->Conexao(),
                             QStringLiteral("SELECT CODIGO_DO_ITEM, QUANTIDADE, PRECO_UNITARIO, PRECO_TOTAL, ITEM_DO_PEDIDO "
                                            "FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ?"),
                             {numero});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("1000000001"));
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 3);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 10.50);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 31.50);
    // The first item of a new order gets item number 1.
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_FALSE(q.next());
    // The header's merchandise value follows the single stored row, 31.50.
    EXPECT_DOUBLE_EQ(dm->VEN_PEDIDOC->asFloat(QStringLiteral("VALOR_MERCADORIA")), 31.50);

    // "Alterar Item": the quantity changed, the total follows.
    quandoModal([&](QWidget* m) {
        auto* d = qobject_cast<TfrmItemG*>(m);
        ASSERT_NE(d, nullptr);
        mostraAtiva(d);
        // In change mode the item code is locked, so only the quantity and the price data can
        // change.
        EXPECT_FALSE(d->edCodigo()->isEnabled());
        d->edQuantidade()->clear();
        digita(d->edQuantidade(), QStringLiteral("4"));
        d->btOk()->click();
    });
    w.Comando(ComandoPedido::AlterarItem)->trigger();
    // The total becomes 4 × 10.50 = 42. The value comes back as text, so the whole amount reads
    // "42".
    EXPECT_EQ(valor(QStringLiteral("SELECT PRECO_TOTAL FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ?"), {numero}), QStringLiteral("42"));
    EXPECT_DOUBLE_EQ(dm->VEN_PEDIDOC->asFloat(QStringLiteral("VALOR_MERCADORIA")), 42.0);
    // Closing the window with an order in progress asks for confirmation. The queued "yes" answers
    // that question, so close() does not wait for a user.
    TMensagens::enfileiraResposta(MrSim);
    w.close();
}

TEST_F(JanelaItem, GradeComDuasCores)
{
    // With the size/colour grid turned on, NovoItem opens the grid entry window instead of the
    // single-item window.
    usaGrade(true);
    TfrmPedidoG w(*dm);
    novaVenda(w);
    quandoModal([&](QWidget* m) {
        auto* d = qobject_cast<TfrmGradeItens*>(m);
        ASSERT_NE(d, nullptr);
        mostraAtiva(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Lançamento de Itens"));
        digita(d->edReferencia(), QStringLiteral("ref0003"));
        enter();
        QTableView* t = d->gradeLinhas();
        // Reference ref0003 gives three colour rows, and column 3 of the grid is headed by size M.
        ASSERT_EQ(t->model()->rowCount(), 3);
        EXPECT_EQ(t->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("M"));
        // Size column 6 is hidden because this reference has no sixth size.
        EXPECT_TRUE(t->isColumnHidden(TfrmGradeItens::colunaTamanho(6)));
        // The first open size of the first colour (PRETO, PP) has the focus.
        EXPECT_EQ(t->currentIndex().row(), 0);
        EXPECT_EQ(t->currentIndex().column(), 1);
        // The quantity 2 is typed into PRETO's PP cell. The Enter after it moves the cursor to the
        // next open size of the same row.
        QTest::keyClicks(t, QStringLiteral("2"));
        enter();
        EXPECT_EQ(t->currentIndex().column(), 2);   // P
        QTest::keyClicks(t, QStringLiteral("1"));
        enter();
        EXPECT_EQ(t->currentIndex().column(), 5);   // GG: M and G are closed
        // Enter on the empty GG cell leaves the row and moves to the first open size of the next
        // colour.
        enter();
        EXPECT_EQ(t->currentIndex().row(), 1);      // BRANCO, PP
        QTest::keyClicks(t, QStringLiteral("4"));
        enter();
        // 3 PRETO pieces and 4 BRANCO pieces at 39,90 each make 7 × 39,90 = 279,30.
        EXPECT_EQ(d->lbTotal()->text(), QStringLiteral("279,30"));
        // A closed size takes nothing.
        EXPECT_FALSE(t->model()->flags(t->model()->index(0, 3)).testFlag(Qt::ItemIsEditable));
        // Row 2's PP is also closed, so even a direct setData on the model is refused, not only
        // editing through the view.
        EXPECT_FALSE(t->model()->setData(t->model()->index(2, 1), 5));
        digita(d->edObservacoes(), QStringLiteral("SEM ETIQUETA"));
        // After OK stores the rows, the grid window opens again for the next reference. That
        // window is cancelled so the trigger can return.
        cancelaProxima<TfrmGradeItens>();
        d->btOk()->click();
    });
    w.Comando(ComandoPedido::NovoItem)->trigger();
    EXPECT_TRUE(TMensagens::chamadas().isEmpty()) << textos(MsAtencao).join(QLatin1Char('|')).toStdString();
    const QString numero = w.Pedido().Numero();
    QSqlQuery q = executaSql(dm->Conexao(),
                             QStringLiteral("SELECT CODIGO_DA_COR_TECIDO, QTD1, QTD2, QUANTIDADE, PRECO_TOTAL, OBSERVACAO_ITEM "
                                            "FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ? ORDER BY ITEM_DO_PEDIDO"),
                             {numero});
    // Rows come in ITEM_DO_PEDIDO order, one per colour that has quantities. PRETO (0001) has QTD1
    // 2 and QTD2 1, so 3 × 39.90 = 119.70, and it carries the observations.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("0001"));
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 119.70);
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("SEM ETIQUETA"));
    // BRANCO (0002) gives 4 × 39.90 = 159.60. The third colour had nothing typed, so it produced
    // no row.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("0002"));
    EXPECT_EQ(q.value(1).toInt(), 4);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 159.60);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(w.gradeItens()->model()->rowCount(), 2);
    EXPECT_DOUBLE_EQ(dm->VEN_PEDIDOC->asFloat(QStringLiteral("VALOR_MERCADORIA")), 279.30);

    // "Alterar Item" on the PRETO row: its colour stays, its open sizes take quantities.
    ASSERT_TRUE(w.Pedido().LocalizaItem(1));
    // A grid row is changed in the single-item window, which shows one spin box per size.
    quandoModal([&](QWidget* m) {
        auto* d = qobject_cast<TfrmItemG*>(m);
        ASSERT_NE(d, nullptr);
        mostraAtiva(d);
        EXPECT_FALSE(d->cbCor()->isEnabled());
        EXPECT_EQ(d->cbCor()->currentText(), QStringLiteral("PRETO"));
        EXPECT_TRUE(d->edTamanho(1)->isEnabled());
        EXPECT_FALSE(d->edTamanho(3)->isEnabled());   // sold out
        EXPECT_FALSE(d->edTamanho(4)->isEnabled());   // inactive
        EXPECT_FALSE(d->edTamanho(6)->isVisible());   // no such size
        EXPECT_EQ(d->edTamanho(1)->value(), 2);
        d->edTamanho(5)->setFocus();
        // Setting GG to 3 makes the quantity 2 + 1 + 3 = 6.
        d->edTamanho(5)->setValue(3);
        EXPECT_EQ(d->edQuantidade()->text(), QStringLiteral("6"));
        d->btOk()->click();
    });
    w.Comando(ComandoPedido::AlterarItem)->trigger();
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD5 FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ? AND ITEM_DO_PEDIDO = 1"), {numero}),
              QStringLiteral("3"));
    // The merchandise value is the changed PRETO row, 6 × 39.90, plus the unchanged BRANCO row,
    // 159.60.
    EXPECT_DOUBLE_EQ(dm->VEN_PEDIDOC->asFloat(QStringLiteral("VALOR_MERCADORIA")), 6 * 39.90 + 159.60);
    TMensagens::enfileiraResposta(MrSim);
    w.close();
}

TEST_F(JanelaItem, ConsultaDeProdutosEscolheItemParaOPedido)
{
    sql(QStringLiteral("UPDATE VEN_TBPRITE SET TIPO_DO_ITEM = 'P'"));
    // The item gets a location and other data here, so the detail panel checked below has
    // something to show.
    sql(QStringLiteral("UPDATE EST_ITENS SET CODIGO_DE_BARRAS = '7891000000011', LOCALIZACAO = 'A-12', "
                       "DESCRICAO_DA_MARCA = 'AURORA' WHERE CODIGO_DO_ITEM = '1000000001'"));
    // The stored table choice is what the query's table combo starts on, as the check right after
    // opening shows.
    TDM_Cupom::GravaIni(QStringLiteral("CONSULTA_ITENS"), QStringLiteral("TAB_PRECO"), QStringLiteral("00001"));
    TfrmPedidoG w(*dm);
    novaVenda(w);
    quandoModal([&](QWidget* m) {
        auto* d = qobject_cast<TFConsulta*>(m);
        ASSERT_NE(d, nullptr);
        mostraAtiva(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Consulta Produtos"));
        EXPECT_EQ(d->cbTabela()->currentData().toString(), QStringLiteral("00001"));
        // No option chosen yet: the search says so.
        d->edPesquisa()->setText(QStringLiteral("item 1000"));
        d->btIr()->click();
        EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("Informe a Opção de Pesquisa!")});
        TMensagens::limpaRoteiro();
        // Option 0 is the description search, which is remembered below as "1 - Descrição".
        d->cbOpcao()->setCurrentIndex(0);
        d->edPesquisa()->setText(QStringLiteral("ITEM 000001"));
        // Enter in the search field runs the search, just as btIr does.
        enter(d->edPesquisa());
        ASSERT_EQ(d->resultado()->recordCount(), 1) << textos(MsErro).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(d->barraStatus()->text(), QStringLiteral("1 de 1"));
        EXPECT_EQ(d->resultado()->displayText(d->resultado()->fieldIndex(QStringLiteral("VR_UNITARIO"))), QStringLiteral("10,50"));
        // The detail button shows the data panel. Its labels are named "dado" followed by the
        // field name.
        d->btDetalhe()->click();
        EXPECT_TRUE(d->painelDados()->isVisible());
        auto* local = d->findChild<QLabel*>(QStringLiteral("dadoLOCALIZACAO"));
        ASSERT_NE(local, nullptr);
        EXPECT_EQ(local->text(), QStringLiteral("A-12"));
        // The chosen item opens the item window with it found; after it, the query comes back.
        quandoModal([&](QWidget* m2) {
            auto* item = qobject_cast<TfrmItemG*>(m2);
            ASSERT_NE(item, nullptr);
            mostraAtiva(item);
            EXPECT_TRUE(esperaAte([&] { return item->edDescricao()->text() == QStringLiteral("ITEM 1000000001"); }));
            EXPECT_EQ(item->edCodigo()->text(), QStringLiteral("1000000001"));
            item->edQuantidade()->clear();
            digita(item->edQuantidade(), QStringLiteral("2"));
            // After the item is stored, the query window opens again. That window is cancelled so
            // the whole chain of modals closes.
            cancelaProxima<TFConsulta>();
            item->btOk()->click();
        });
        enter(d->lista());
    });
    w.Comando(ComandoPedido::ConsultarTabela)->trigger();
    EXPECT_TRUE(TMensagens::chamadas().isEmpty()) << textos(MsAtencao).join(QLatin1Char('|')).toStdString();
    // The stored total is 2 × 10.50 = 21.
    EXPECT_EQ(valor(QStringLiteral("SELECT PRECO_TOTAL FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ?"), {w.Pedido().Numero()}),
              QStringLiteral("21"));
    // The choices are remembered for the next query.
    EXPECT_EQ(TDM_Cupom::LeIni(QStringLiteral("CONSULTA_ITENS"), QStringLiteral("VALOR_PESQUISA"), QString()), QStringLiteral("ITEM 000001"));
    EXPECT_EQ(TDM_Cupom::LeIni(QStringLiteral("CONSULTA_ITENS"), QStringLiteral("OPCAO_PESQUISA"), QString()), QStringLiteral("1 - Descrição"));
    TMensagens::enfileiraResposta(MrSim);
    w.close();
}

} // namespace
