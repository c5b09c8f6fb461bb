// The order window and its dialogs driven offscreen with keys and clicks: a new order
// with barcode items and its abort, an order found with F6, changed and stored with
// "Voltar", deletion, a customer the check refuses, the cancel-item and price-table
// dialogs and both item list layouts.
#include "basepedido.h"

#include "campodata.h"
#include "dataset.h"
#include "frmalterapreco.h"
#include "frmcancelaritem.h"
#include "frmconsultavenda.h"
#include "frmpedidog.h"
#include "janelascliente.h"
#include "janelasteste.h"
#include "pedido.h"
#include "relatorerro.h"
#include "sistema.h"
#include "transacao.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QSqlQuery>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using apoio::esperaAte;
using apoio::mostraAtiva;
using apoio::quandoModal;

namespace {

// Fixture helpers that send input the way a user would offscreen. Each one first makes the order
// window active, because keys sent to an inactive window may not reach the control that should get
// them.
class JanelaPedido : public BasePedido {
protected:
    // A key pressed where the user is: on the window's focused control.
    void tecla(TfrmPedidoG& w, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // A modal dialog that just closed may leave no window active offscreen.
        if (!w.isActiveWindow())
            mostraAtiva(&w);
        // Keys go to the control that has the focus, so the window's own shortcuts and the Enter
        // handling run as they would for a user. If the focus is outside this window, or nothing
        // has it, the item grid gets the key instead.
        QWidget* alvo = QApplication::focusWidget();
        if (!alvo || !w.isAncestorOf(alvo))
            alvo = w.gradeItens();
        QTest::keyClick(alvo, Qt::Key(k), m);
    }
    // Types the text into the barcode field and confirms it with Return. A leading "n*" sets the
    // quantity, as the cases below show.
    void digitaCodigoBarras(TfrmPedidoG& w, const QString& texto)
    {
        if (!w.isActiveWindow())
            mostraAtiva(&w);
        // The field gets the focus before typing, so any focus-in handling runs first.
        w.edCodBarras()->setFocus();
        QTest::keyClicks(w.edCodBarras(), texto);
        QTest::keyClick(w.edCodBarras(), Qt::Key_Return);
    }
    // The customer choice answered with a code and "OK".
    void escolheCliente(const QString& codigo)
    {
        // The code is copied into the lambda because the dialog opens later, after this helper has
        // returned.
        quandoModal([codigo](QWidget* m) {
            auto* d = qobject_cast<TFChecaCliente*>(m);
            ASSERT_NE(d, nullptr);
            d->edCodigo()->setText(codigo);
            d->btOk()->click();
        });
    }
};

// A new sale is opened with F1, gets two items by barcode, rejects a zero quantity and is then
// aborted with F3, leaving no rows in either table.
TEST_F(JanelaPedido, NovaVendaComDoisItensPorCodigoDeBarrasEAbortada)
{
    TfrmPedidoG w(*dm);
    mostraAtiva(&w);
    // Before any sale, the barcode field and "abort" are disabled.
    EXPECT_EQ(w.StatusVenda(), tInicial);
    EXPECT_FALSE(w.edCodBarras()->isEnabled());
    EXPECT_FALSE(w.Comando(ComandoPedido::AbortaVenda)->isEnabled());

    escolheCliente(QStringLiteral("0100"));
    tecla(w, Qt::Key_F1);
    // On failure, the queued error messages are printed to show why the sale did not open.
    ASSERT_EQ(w.StatusVenda(), tNovaVenda) << textos(MsErro).join(QLatin1Char('|')).toStdString();
    const QString numero = w.Pedido().Numero();
    // The first order in an empty database gets number "000001".
    EXPECT_EQ(numero, QStringLiteral("000001"));
    EXPECT_TRUE(w.edCodBarras()->isEnabled());
    mostraAtiva(&w);
    EXPECT_EQ(w.focusWidget(), w.edCodBarras());

    // 3 units of an item at 10.50 give 31.50. The second entry uses a comma decimal, so 2.5 units
    // give 99.75, which is 39.90 each. The header total is their sum, 131.25.
    digitaCodigoBarras(w, QStringLiteral("3*7891000000011"));
    digitaCodigoBarras(w, QStringLiteral("2,5*7891234560037"));
    // Each confirmed barcode clears the field, ready for the next one.
    EXPECT_TRUE(w.edCodBarras()->text().isEmpty());
    EXPECT_EQ(w.gradeItens()->model()->rowCount(), 2);
    // Each item is written to VEN_PEDIDOG as soon as it is confirmed, not only when the sale is
    // closed.
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOG"), numero), 2);
    EXPECT_DOUBLE_EQ(dm->VEN_PEDIDOC->asFloat(QStringLiteral("VALOR_MERCADORIA")), 31.50 + 99.75);
    EXPECT_TRUE(w.Comando(ComandoPedido::AlterarItem)->isEnabled());

    // A refused quantity adds nothing.
    digitaCodigoBarras(w, QStringLiteral("0*7891000000011"));
    // textos collects the messages shown so far. Only the error from the zero quantity is expected
    // here.
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Quantidade informada com erros.")});
    EXPECT_EQ(w.gradeItens()->model()->rowCount(), 2);

    // The answer is queued before F3, because the confirmation is asked while the key is being
    // handled.
    TMensagens::enfileiraResposta(MrSim);
    tecla(w, Qt::Key_F3);
    EXPECT_EQ(w.StatusVenda(), tInicial);
    EXPECT_EQ(textos(MsConfirmacao), QStringList{QStringLiteral("Deseja realmente abortar a venda?")});
    // Aborting removes both the header row and the item rows of the order number.
    for (const char* t : {"VEN_PEDIDOC", "VEN_PEDIDOG"})
        EXPECT_EQ(linhas(QLatin1String(t), numero), 0) << t;
    EXPECT_FALSE(w.edCodBarras()->isEnabled());
}

// A stored order is found through the F6 search dialog, changed with F8, given a date, a status
// and one more item, and then finished with F9.
TEST_F(JanelaPedido, LocalizadaPorF6AlteradaEVoltar)
{
    // Two orders are stored, so the search dialog lists two records. Only 000001 has an item.
    pedidoGravado(QStringLiteral("000001"));
    itemGravado(QStringLiteral("000001"), 1, QStringLiteral("1000000001"), 2, 10.50);
    pedidoGravado(QStringLiteral("000002"));
    TfrmPedidoG w(*dm);
    mostraAtiva(&w);

    quandoModal([](QWidget* m) {
        auto* c = qobject_cast<TFConsultaVenda*>(m);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->resultado()->recordCount(), 2);
        EXPECT_EQ(c->barraStatus()->text(), QStringLiteral("Registro 1 de 2"));
        c->grade()->setFocus();
        // Down then Up goes back to the first row, so Return picks 000001 and shows that moving in
        // the grid works.
        QTest::keyClick(c->grade(), Qt::Key_Down);
        QTest::keyClick(c->grade(), Qt::Key_Up);
        QTest::keyClick(c->grade(), Qt::Key_Return);
    });
    tecla(w, Qt::Key_F6);
    ASSERT_EQ(w.StatusVenda(), tPedidoLocalizado);
    EXPECT_EQ(w.Pedido().Numero(), QStringLiteral("000001"));
    EXPECT_EQ(w.gradeItens()->model()->rowCount(), 1);
    // A located order is read-only until F8, and its items cannot be cancelled in that state.
    EXPECT_TRUE(w.edEntrega()->isReadOnly());
    EXPECT_TRUE(w.Comando(ComandoPedido::ExcluirVenda)->isEnabled());
    EXPECT_FALSE(w.Comando(ComandoPedido::CancelarItem)->isEnabled());

    tecla(w, Qt::Key_F8);
    ASSERT_EQ(w.StatusVenda(), tAlterar);
    EXPECT_FALSE(w.edEntrega()->isReadOnly());
    EXPECT_TRUE(w.cbSituacao()->isEnabled());
    const QDate entrega = QDate::currentDate().addDays(10);
    w.edEntrega()->escolheData(entrega);
    w.cbSituacao()->setCurrentIndex(w.cbSituacao()->findData(QStringLiteral("SUSPENSO")));
    digitaCodigoBarras(w, QStringLiteral("7891000000011"));
    // The existing item plus the new barcode item make two rows, stored at once.
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOG"), QStringLiteral("000001")), 2);

    // The answer to the "finish changes" confirmation is queued before F9 is pressed.
    TMensagens::enfileiraResposta(MrSim);
    tecla(w, Qt::Key_F9);
    EXPECT_EQ(w.StatusVenda(), tInicial);
    EXPECT_EQ(textos(MsConfirmacao), QStringList{QStringLiteral("Finalizar Alterações ?")});
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO_DO_PEDIDO FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = '000001'")),
              QStringLiteral("SUSPENSO"));
    QSqlQuery q = executaSql(dm->Conexao(), QStringLiteral("SELECT DATA_DE_ENTREGA, VALOR_MERCADORIA FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = '000001'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), entrega);
    // 2 × 10.50 = 21.00 for the stored item, plus 10.50 for the single unit just added.
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 21.00 + 10.50);
}

// The delivery date typed as a user types it: into the empty box, over a stored date, and
// half-typed or impossible dates, which are refused with their reason.
TEST_F(JanelaPedido, EntregaDigitadaChegaInteiraAoPedido)
{
    // Date errors go to MSG_Erro while this test runs, so textos(MsErro) can see them. The
    // previous reporter is restored before the window closes.
    const RelatorErro anterior = defineRelatorErro([](const QString& t) { TMensagens::MSG_Erro(t); });
    TfrmPedidoG w(*dm);
    mostraAtiva(&w);
    escolheCliente(QStringLiteral("0100"));
    tecla(w, Qt::Key_F1);
    ASSERT_EQ(w.StatusVenda(), tNovaVenda);
    DataSet& c = *dm->VEN_PEDIDOC;
    // A new sale starts with no delivery date.
    ASSERT_TRUE(c.isNull(QStringLiteral("DATA_DE_ENTREGA")));
    ASSERT_FALSE(w.edEntrega()->isReadOnly());
    struct Caso {
        const char* digitado;
        QDate gravada;
        const char* erro;   // start of the message, nullptr when accepted
    };
    // The cases run in order and depend on each other. The two refused cases expect the date
    // stored by the third case, 5 Jan 2027, to stay in place, both in the field and in the text
    // shown.
    const Caso casos[] = {
        {"02/12/2026", QDate(2026, 12, 2), nullptr},     // into the empty box
        {"21/12/2026", QDate(2026, 12, 21), nullptr},    // over a stored date
        {"05012027", QDate(2027, 1, 5), nullptr},        // the slashes are the box's
        {"21/1", QDate(2027, 1, 5), "Data incompleta"},
        {"30/02/2027", QDate(2027, 1, 5), "Data inválida"},
    };
    // Each pass selects the whole field first, so the typing replaces the previous date instead of
    // adding to it.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.digitado);
        // Clears the messages left from the previous case, so each case sees only its own.
        TMensagens::limpaRoteiro();
        w.edEntrega()->setFocus();
        w.edEntrega()->selectAll();
        QTest::keyClicks(w.edEntrega(), QLatin1String(caso.digitado));
        // Return goes through the window's focus path, as a user pressing Enter would.
        tecla(w, Qt::Key_Return);
        EXPECT_EQ(c.asDate(QStringLiteral("DATA_DE_ENTREGA")), caso.gravada);
        EXPECT_EQ(w.edEntrega()->text(), caso.gravada.toString(QStringLiteral("dd/MM/yyyy")));
        const QStringList erros = textos(MsErro);
        if (caso.erro) {
            ASSERT_EQ(erros.size(), 1);
            EXPECT_TRUE(erros.at(0).startsWith(QString::fromUtf8(caso.erro))) << erros.at(0).toStdString();
        } else {
            EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
            // An accepted date moves the focus to the next control.
            EXPECT_NE(QApplication::focusWidget(), w.edEntrega()) << "Enter moves on";
        }
    }
    // The calendar opens on the order's date.
    w.edEntrega()->setFocus();
    // F4 in the date field opens its calendar popup.
    QTest::keyClick(w.edEntrega(), Qt::Key_F4);
    ASSERT_NE(w.edEntrega()->calendario(), nullptr);
    // The calendar opens on the last accepted date, not on today.
    EXPECT_EQ(w.edEntrega()->calendario()->selectedDate(), QDate(2027, 1, 5));
    w.edEntrega()->calendario()->window()->close();
    defineRelatorErro(anterior);
    // Answers yes to a confirmation that close may ask while the new sale is still open.
    TMensagens::enfileiraResposta(MrSim);
    w.close();
}

// The sales search reopens on the period stored in the ini when MantemUltimaConsulta is "S". It
// copies an order into a new number and stores the last period searched.
TEST_F(JanelaPedido, ConsultaDeVendasGuardaOPeriodoECopia)
{
    pedidoGravado(QStringLiteral("000001"));
    // The order's inclusion date is moved into March 2020, so it falls inside the stored period
    // read below.
    sql(QStringLiteral("UPDATE VEN_PEDIDOC SET DATA_INCLUSAO = '2020-03-10' WHERE NUMERO_DO_PEDIDO = '000001'"));
    itemGravado(QStringLiteral("000001"), 1, QStringLiteral("1000000001"), 2, 10.50);
    ParametrosPedido().MantemUltimaConsulta = QStringLiteral("S");
    TDM_Cupom::GravaIni(QStringLiteral("CONSULTA_VENDA"), QStringLiteral("DTINI"), QStringLiteral("01/03/2020"));
    TDM_Cupom::GravaIni(QStringLiteral("CONSULTA_VENDA"), QStringLiteral("DTFIM"), QStringLiteral("31/03/2020"));
    {
        // Kept in its own scope, so the dialog is destroyed before the ini values are checked.
        TFConsultaVenda c(*dm);
        mostraAtiva(&c);
        EXPECT_EQ(c.edInicio()->date(), QDate(2020, 3, 1));
        EXPECT_EQ(c.resultado()->recordCount(), 1);
        EXPECT_TRUE(c.btnCopiar()->isEnabled());
        TMensagens::enfileiraResposta(MrSim);
        c.btnCopiar()->click();
        EXPECT_EQ(textos(MsConfirmacao), QStringList{QStringLiteral("Confirma copiar pedido 000001 ?")});
        // The copy is today's: the period becomes this month, on the copy.
        EXPECT_EQ(c.edInicio()->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
        ASSERT_EQ(c.resultado()->recordCount(), 1);
        // The copy gets the next number, 000002, and is now the only order in this month's period.
        // Its single item is copied too.
        EXPECT_EQ(c.resultado()->asString(QStringLiteral("NUMERO_DO_PEDIDO")), QStringLiteral("000002"));
        EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOG"), QStringLiteral("000002")), 1);
        c.edInicio()->setDate(QDate(2021, 1, 1));
        c.edFim()->setDate(QDate(2021, 1, 31));
        c.btnIr()->click();
        EXPECT_EQ(c.resultado()->recordCount(), 0);
        // With no record, OK and Copy are disabled.
        EXPECT_FALSE(c.btnOk()->isEnabled());
        EXPECT_FALSE(c.btnCopiar()->isEnabled());
        EXPECT_EQ(c.barraStatus()->text(), QStringLiteral("Registro 0 de 0"));
        c.btnFechar()->click();
    }
    // After the dialog is gone, the ini holds the period last searched, in dd/MM/yyyy.
    EXPECT_EQ(TDM_Cupom::LeIni(QStringLiteral("CONSULTA_VENDA"), QStringLiteral("DTINI"), QString()), QStringLiteral("01/01/2021"));
    EXPECT_EQ(TDM_Cupom::LeIni(QStringLiteral("CONSULTA_VENDA"), QStringLiteral("DTFIM"), QString()), QStringLiteral("31/01/2021"));
    // Without the parameter the search starts on today.
    ParametrosPedido().MantemUltimaConsulta = QStringLiteral("N");
    TFConsultaVenda hoje(*dm);
    EXPECT_EQ(hoje.edInicio()->date(), QDate::currentDate());
}

// Commands are handled through a registry that other windows fill. With nothing registered, Insert
// only shows a notice. A registered action adds an item. F7 then checks the delivery date first.
TEST_F(JanelaPedido, ComandosDeOutrasJanelasEntramPeloRegistro)
{
    TfrmPedidoG w(*dm);
    mostraAtiva(&w);
    escolheCliente(QStringLiteral("0100"));
    tecla(w, Qt::Key_F1);
    ASSERT_EQ(w.StatusVenda(), tNovaVenda);

    // Nothing registered: the user is told, nothing changes.
    ASSERT_FALSE(AcaoPedidoRegistrada(ComandoPedido::NovoItem));
    tecla(w, Qt::Key_Insert);
    EXPECT_EQ(textos(MsInformacao),
              QStringList{QStringLiteral("O comando \"Novo Item\" ainda não está disponível nesta versão do programa.")});
    EXPECT_EQ(w.gradeItens()->model()->rowCount(), 0);

    // An item window plugged in: it fills the row the model appends and confirms it.
    int chamadas = 0;
    // The action follows the order's item protocol: NovaLinhaItem, then set the fields, then
    // GravaLinhaItem, whose result is returned.
    RegistraAcaoPedido(ComandoPedido::NovoItem, [&](TfrmPedidoG& janela) {
        ++chamadas;
        TPedido& p = janela.Pedido();
        p.NovaLinhaItem();
        p.Itens().setValue(QStringLiteral("CODIGO_DO_ITEM"), QStringLiteral("1000000001"));
        p.Itens().setValue(QStringLiteral("QUANTIDADE"), 4.0);
        p.Itens().setValue(QStringLiteral("PRECO_TOTAL"), 42.0);
        return p.GravaLinhaItem();
    });
    tecla(w, Qt::Key_Insert);
    // The registration is removed with an empty function, so other tests find the command
    // unregistered again.
    RegistraAcaoPedido(ComandoPedido::NovoItem, {});
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(w.gradeItens()->model()->rowCount(), 1);
    // The first item of the order gets sequence 1. Its 42.0 total becomes the goods value.
    EXPECT_EQ(w.Pedido().UltimoItem(), 1);
    EXPECT_DOUBLE_EQ(dm->VEN_PEDIDOC->asFloat(QStringLiteral("VALOR_MERCADORIA")), 42.0);
    EXPECT_TRUE(w.Comando(ComandoPedido::AlterarItem)->isEnabled());

    // "Totalizar" checks the order before the totals window: the delivery date first.
    TMensagens::limpaRoteiro();
    tecla(w, Qt::Key_F7);
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Informe a data de Entrega !")});
    // After the date error, the focus is put on the delivery field.
    EXPECT_EQ(w.focusWidget(), w.edEntrega());
    TMensagens::enfileiraResposta(MrSim);
    w.close();
}

// Ctrl+Del asks before deleting. "No" keeps the order, "yes" removes the header and its items.
// After that, the number can no longer be located.
TEST_F(JanelaPedido, ExcluirVendaPorCtrlDel)
{
    pedidoGravado(QStringLiteral("000001"));
    itemGravado(QStringLiteral("000001"), 1, QStringLiteral("1000000001"), 2, 10.50);
    TfrmPedidoG w(*dm);
    mostraAtiva(&w);
    // Setting the number locates the order directly, without the search dialog.
    w.setAgend_Numero_da_Of(QStringLiteral("000001"));
    ASSERT_EQ(w.StatusVenda(), tPedidoLocalizado);
    TMensagens::enfileiraResposta(MrNao);
    tecla(w, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(w.StatusVenda(), tPedidoLocalizado);
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOC"), QStringLiteral("000001")), 1);
    TMensagens::enfileiraResposta(MrSim);
    tecla(w, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(w.StatusVenda(), tInicial);
    // The messages were not cleared, so the same confirmation appears twice: once for the "no"
    // answer and once for the "yes" answer.
    EXPECT_EQ(textos(MsConfirmacao), QStringList(2, QStringLiteral("Excluir permanentemente o pedido ?")));
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOC"), QStringLiteral("000001")), 0);
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOG"), QStringLiteral("000001")), 0);

    w.setAgend_Numero_da_Of(QStringLiteral("000001"));
    // Locating a deleted number reports an error and leaves the window in its initial state.
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Of não localizada")});
    EXPECT_EQ(w.StatusVenda(), tInicial);
}

// A customer marked inactive and blocked: the confirmation is answered "no", so the choice dialog
// stays open until it is cancelled, and no order is created.
TEST_F(JanelaPedido, ClienteRecusadoPelaChecagemNaoAbreVenda)
{
    cliente(QStringLiteral("0200"), QStringLiteral("LOJA BLOQUEADA"), QStringLiteral("CAMPINAS"), QStringLiteral("SP"));
    sql(QStringLiteral("UPDATE CAD_DESTINAT SET INATIVO = 'S', SITUACAO_DO_CLIENTE = 'BLOQUEADO' WHERE CODIGO = '0200'"));
    TfrmPedidoG w(*dm);
    mostraAtiva(&w);
    // "No" answers the inactive-customer confirmation that OK triggers inside the dialog.
    TMensagens::enfileiraResposta(MrNao);
    quandoModal([](QWidget* m) {
        auto* d = qobject_cast<TFChecaCliente*>(m);
        ASSERT_NE(d, nullptr);
        d->edCodigo()->setText(QStringLiteral("0200"));
        d->btOk()->click();
        // Refused: the choice stays open until it is cancelled.
        EXPECT_TRUE(d->isVisible());
        d->btCancelar()->click();
    });
    tecla(w, Qt::Key_F1);
    EXPECT_EQ(w.StatusVenda(), tInicial);
    EXPECT_EQ(textos(MsConfirmacao), QStringList{QStringLiteral("Cliente inativo, deseja efetuar esta venda ?")});
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOC")), 0);
    // No sale was opened, so the header dataset was never activated.
    EXPECT_FALSE(dm->VEN_PEDIDOC->active());
}

// Two items of the same product: item 2 is cancelled through its dialog. Price table 00002 then
// repriced the remaining item. Closing while changing asks first.
TEST_F(JanelaPedido, CancelarItemEAlterarPreco)
{
    pedidoGravado(QStringLiteral("000001"));
    itemGravado(QStringLiteral("000001"), 1, QStringLiteral("1000000001"), 2, 10.50);
    itemGravado(QStringLiteral("000001"), 2, QStringLiteral("1000000001"), 1, 10.50);
    TfrmPedidoG w(*dm);
    mostraAtiva(&w);
    w.setAgend_Numero_da_Of(QStringLiteral("000001"));
    tecla(w, Qt::Key_F8);
    ASSERT_EQ(w.StatusVenda(), tAlterar);

    // A sequence the order lacks keeps the dialog open; then item 2 is cancelled.
    quandoModal([](QWidget* m) {
        auto* d = qobject_cast<TFCancelarItem*>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->focusWidget(), d->edItem());
        d->edItem()->setText(QStringLiteral("7"));
        d->btnOk()->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Item não existe !")});
        d->edItem()->setText(QStringLiteral("2"));
        // Enter on "OK" presses it.
        mostraAtiva(d);
        d->btnOk()->setFocus();
        QTest::keyClick(d->btnOk(), Qt::Key_Return);
    });
    // Shift+Del opens the cancel-item dialog.
    tecla(w, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(w.gradeItens()->model()->rowCount(), 1);
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOG"), QStringLiteral("000001")), 1);

    // The price table chosen by code; the prices follow it.
    quandoModal([](QWidget* m) {
        auto* d = qobject_cast<TFAlteraPreco*>(m);
        ASSERT_NE(d, nullptr);
        mostraAtiva(d);
        // The dialog starts on the order's current table, 00001.
        EXPECT_EQ(d->edCodigo()->text(), QStringLiteral("00001"));
        EXPECT_EQ(d->cbDescricao()->currentText(), QStringLiteral("VAREJO"));
        EXPECT_EQ(d->barraStatus()->text(), QStringLiteral("Informe o código da Tabela. [Enter]=Pesquisar"));
        d->edCodigo()->setText(QStringLiteral("00002"));
        // Return in the code field looks up the table and selects its description.
        QTest::keyClick(d->edCodigo(), Qt::Key_Return);
        EXPECT_EQ(d->cbDescricao()->currentText(), QStringLiteral("ATACADO"));
        d->btnOk()->click();
    });
    tecla(w, Qt::Key_F4);
    EXPECT_EQ(dm->VEN_PEDIDOC->asString(QStringLiteral("CODIGO_DA_TABELA")), QStringLiteral("00002"));
    // The two remaining units cost 18.00 under table 00002, which is 9.00 each instead of 10.50.
    EXPECT_DOUBLE_EQ(dm->VEN_PEDIDOC->asFloat(QStringLiteral("VALOR_MERCADORIA")), 18.00);

    // Closing while changing: "no" keeps the window open.
    TMensagens::enfileiraResposta(MrNao);
    // A "no" answer refuses the close, so close() returns false and the change continues.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.StatusVenda(), tAlterar);
    TMensagens::enfileiraResposta(MrSim);
    // A "yes" answer closes the window, and the new table code is kept in the stored order.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(valor(QStringLiteral("SELECT CODIGO_DA_TABELA FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = '000001'")),
              QStringLiteral("00002"));
}

// The items grid is laid out in two ways: plain columns when UtilizaGrade is "N", and columns by
// size grade when it is "S". The hide-price choice is stored in the ini and shared by both
// windows.
TEST_F(JanelaPedido, ListaDeItensNasDuasFormas)
{
    // Two size grades with two titles each. Their titles are joined, one grade per line, in each
    // size column header.
    sql(QStringLiteral("INSERT INTO EST_TPGRADE (ID, CODIGO_DA_GRADE, TITULO_GRADE1, TITULO_GRADE2) VALUES (1, '1', 'P', 'M')"));
    sql(QStringLiteral("INSERT INTO EST_TPGRADE (ID, CODIGO_DA_GRADE, TITULO_GRADE1, TITULO_GRADE2) VALUES (2, '2', '38', '40')"));
    pedidoGravado(QStringLiteral("000001"));
    itemGravado(QStringLiteral("000001"), 1, QStringLiteral("1000000001"), 2, 10.50);
    // Reads the headers in visual order and skips hidden sections, so the list matches what the
    // user sees.
    auto titulos = [](QTableView* v) {
        QStringList t;
        const QHeaderView* h = v->horizontalHeader();
        for (int i = 0; i < h->count(); ++i) {
            const int logica = h->logicalIndex(i);
            if (!h->isSectionHidden(logica))
                t << v->model()->headerData(logica, Qt::Horizontal).toString();
        }
        return t;
    };
    {
        ParametrosPedido().UtilizaGrade = QStringLiteral("N");
        TfrmPedidoG w(*dm);
        mostraAtiva(&w);
        w.setAgend_Numero_da_Of(QStringLiteral("000001"));
        EXPECT_EQ(titulos(w.gradeItens()),
                  (QStringList{QStringLiteral("Seq"), QStringLiteral("Código"), QStringLiteral("Referência"), QStringLiteral("Cor"),
                               QStringLiteral("Descrição"), QStringLiteral("Un"), QStringLiteral("Quantidade"),
                               QStringLiteral("Pr. Unitário"), QStringLiteral("Pr. Total")}));
        // "Ocultar Qtd e Preço Total" hides two columns and is remembered.
        w.ckOcultaPreco()->click();
        // Hiding removes two of the nine columns, leaving seven.
        EXPECT_EQ(titulos(w.gradeItens()).size(), 7);
        EXPECT_EQ(TDM_Cupom::LeIni(QStringLiteral("CONSULTA_ITENS"), QStringLiteral("OCULTA_PRECO"), QString()), QStringLiteral("Ativo"));
        w.close();
    }
    {
        ParametrosPedido().UtilizaGrade = QStringLiteral("S");
        TfrmPedidoG w(*dm);
        mostraAtiva(&w);
        // The second window reads the stored choice and starts with it checked. Clicking unchecks
        // it, so the quantity and total columns appear in the expected list.
        EXPECT_TRUE(w.ckOcultaPreco()->isChecked());
        w.ckOcultaPreco()->click();
        w.setAgend_Numero_da_Of(QStringLiteral("000001"));
        QStringList esperado{QStringLiteral("Seq"), QStringLiteral("Referência"), QStringLiteral("Cor"), QStringLiteral("Grade\n1\n2"),
                             QStringLiteral("P\n38"), QStringLiteral("M\n40")};
        // Size slots 3 to 12 have no title in either grade, so each header is just the line break
        // between the two grades. That makes ten entries.
        for (int n = 3; n <= 12; ++n)
            esperado << QStringLiteral("\n");
        esperado << QStringLiteral("Quantidade") << QStringLiteral("Pr. Total");
        EXPECT_EQ(titulos(w.gradeItens()), esperado);
        w.ckOcultaGrade()->click();
        // Turning off the grade option changes the header in visual position 4 to "1".
        EXPECT_EQ(titulos(w.gradeItens()).at(4), QStringLiteral("1"));
        w.close();
    }
}

} // namespace
