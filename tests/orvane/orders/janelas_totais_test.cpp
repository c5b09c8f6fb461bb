// The totals windows offscreen: an order taken from "Venda" to a closed order through the
// order window, the totals window and its keys; the due-date complement reading a CMC7 line.
#include "campodata.h"
#include "basetotais.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "frmcomplemento.h"
#include "frmpedidog.h"
#include "frmtotalizacupom.h"
#include "janelastotais.h"
#include "janelasteste.h"
#include "pedido.h"
#include "totais.h"
#include "transacao.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QDialog>

using apoio::mostraAtiva;
using apoio::quandoModal;

namespace {

// The tests use BaseTotais's setup unchanged.
class JanelaTotais : public BaseTotais {};

// A sale goes from its items to a closed order. F7 opens the totals window, where a 10 % discount
// and condition "03" give three due dates. Closing stores the totals and offers a print.
TEST_F(JanelaTotais, DaVendaAoPedidoFechadoPelasJanelas)
{
    // The totals windows are registered, so F7 in the order window reaches TFTotalizaCupom instead
    // of a notice.
    RegistraJanelasTotais();
    // A print script is set, so closing the order offers one print choice, answered by the queued
    // option below.
    sql(QStringLiteral("UPDATE VEN_P_PEDWIN SET SCRIPT_IMPRESSAO = 'PD_0266'"));
    TfrmPedidoG w(*dm);
    mostraAtiva(&w);
    // Setting the customer directly opens a new sale, without the customer choice dialog.
    w.setAgend_Cliente(QStringLiteral("0100"));
    ASSERT_EQ(w.StatusVenda(), tNovaVenda) << textos(MsErro).join(QLatin1Char('|')).toStdString();
    const QString numero = w.Pedido().Numero();
    for (const char* barras : {"3*7891000000011", "7891234560037"}) {
        w.edCodBarras()->setFocus();
        QTest::keyClicks(w.edCodBarras(), QLatin1String(barras));
        QTest::keyClick(w.edCodBarras(), Qt::Key_Return);
    }
    // A delivery date is given, because F7 checks it before opening the totals.
    w.edEntrega()->escolheData(QDate::currentDate().addDays(7));

    bool visto = false;
    QString titulo;
    quandoModal([&](QWidget* m) {
        auto* t = qobject_cast<TFTotalizaCupom*>(m);
        // Any other dialog that appears is closed, so the test keeps running.
        if (!t) {
            m->close();
            return;
        }
        visto = true;
        titulo = t->windowTitle();
        mostraAtiva(t);
        // 10 % typed in the rate and left with Enter.
        t->edTaxaDesconto()->setFocus();
        t->edTaxaDesconto()->selectAll();
        QTest::keyClicks(t->edTaxaDesconto(), QStringLiteral("10"));
        QTest::keyClick(t->edTaxaDesconto(), Qt::Key_Return);
        const int i = t->cbCondicao()->findData(QStringLiteral("03"));
        t->cbCondicao()->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, so the signal is sent here the way a user's
        // choice would send it.
        Q_EMIT t->cbCondicao()->activated(i);
        QTest::mouseClick(t->botao(QStringLiteral("Calcular (F4)")), Qt::LeftButton);
        // The due-date list took the focus and shows its commands.
        EXPECT_EQ(QApplication::focusWidget(), t->gradeVencimentos());
        EXPECT_EQ(t->gradeVencimentos()->model()->rowCount(), 3);
        // The items total 31.50 + 39.90 = 71.40. A 10 % discount is 7.14, leaving 64.26 to spread
        // over the due dates.
        EXPECT_NEAR(t->Totalizacao().VrVenctos(), 64.26, 1e-9);
        QTest::mouseClick(t->botao(QStringLiteral("Fechar (F12)")), Qt::LeftButton);
        // If "Close" was refused, the dialog is rejected, so exec returns.
        if (t->isVisible())
            t->reject();
    });
    // Queued before F7, because the print choice is asked inside the same key handling.
    TMensagens::enfileiraOpcao(QStringLiteral("C"));   // the print after closing: "Cancela"
    QTest::keyClick(w.gradeItens(), Qt::Key_F7);
    ASSERT_TRUE(visto);
    EXPECT_EQ(titulo, QStringLiteral("Totalizar: VENDA DE MERCADORIA"));
    EXPECT_TRUE(textos(MsErro).isEmpty()) << textos(MsErro).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.StatusVenda(), tInicial);
    // The closed order was offered for printing.
    EXPECT_EQ(textos(MsListaOpcoes).size(), 1);
    EXPECT_NEAR(valor(QStringLiteral("SELECT VALOR_NOTA_FISCAL FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?"), {numero}).toDouble(), 64.26, 1e-9);
    EXPECT_EQ(valor(QStringLiteral("SELECT CONDICAO_DE_PAGAMENTO FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?"), {numero}), QStringLiteral("03"));
    // Condition "03" is expected to store three due rows for the order.
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOV"), numero), 3);
    // The 7.14 discount is split over the item rows, and its sum matches the header discount.
    EXPECT_NEAR(valor(QStringLiteral("SELECT SUM(VALOR_DESCONTO_TOTAL) FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ?"), {numero}).toDouble(),
                7.14, 1e-9);
    w.close();
}

// The check complement reads a CMC7 line. 33 characters are refused with a warning. Adding one
// more, to 34, fills bank, agency, account and cheque number, and the issuer is found among the
// stored people.
TEST_F(JanelaTotais, ComplementoLeCmc7EEmitenteConhecido)
{
    sql(QStringLiteral("INSERT INTO CHE_CDPESSOA (ID, CODIGO_BANCO, AGENCIA, NUMERO_CONTA, CPF, TITULAR_CHEQUE, CIDADE, UF) "
                       "VALUES (1, '341', '0123', '00001234', '11.222.333/0001-81', 'ESTRELA MODAS LTDA', 'CAMPINAS', 'SP')"));
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    // The totals are started on the order before a payment row is appended, so the dialog edits
    // that pending row.
    TTotalizacao t(*p);
    t.Inicia();
    DataSet& v = *dm->VEN_PEDIDOV;
    v.append();
    v.setValue(QStringLiteral("SEQUENCIA"), QStringLiteral("01"));
    // The form "CH" shows the cheque group and hides the other one.
    v.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), QStringLiteral("CH"));
    TFComplemento janela(*dm);
    quandoModal([&](QWidget* m) {
        auto* c = qobject_cast<TFComplemento*>(m);
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->gbCheque()->isVisible());
        EXPECT_FALSE(c->gbOutros()->isVisible());
        // 33 characters: refused with the warning; 34: read.
        c->edCmc7()->setFocus();
        // The 33-character line is confirmed first and must give the warning.
        QTest::keyClicks(c->edCmc7(), QStringLiteral("<34101234<0180000123>500000012345"));
        QTest::keyClick(c->edCmc7(), Qt::Key_Return);
        EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("Código de Barras do Cheque (Cód. CMC7) inválido!")});
        c->edCmc7()->setFocus();
        // The typed line was left in the field, so one more character makes the 34-character line,
        // which is then read.
        QTest::keyClicks(c->edCmc7(), QStringLiteral(":"));
        QTest::keyClick(c->edCmc7(), Qt::Key_Return);
        EXPECT_EQ(c->edCampo(QStringLiteral("AGENCIA"))->text(), QStringLiteral("0123"));
        // The document is shown with its mask.
        EXPECT_EQ(c->edCampo(QStringLiteral("CPF"))->text(), QStringLiteral("11.222.333/0001-81"));
        c->accept();
    });
    // exec runs the queued handler. accept leaves the row's values in the open VEN_PEDIDOV row,
    // where they are checked.
    ASSERT_EQ(janela.exec(), QDialog::Accepted);
    EXPECT_EQ(v.asString(QStringLiteral("CODIGO_BANCO")), QStringLiteral("341"));
    EXPECT_EQ(v.asString(QStringLiteral("NOME_BANCO")), QStringLiteral("ITAU"));
    EXPECT_EQ(v.asString(QStringLiteral("NUMERO_CONTA")), QStringLiteral("00001234"));
    EXPECT_EQ(v.asString(QStringLiteral("NUMERO_CHEQUE")), QStringLiteral("000012"));
    // The issuer is the customer itself.
    EXPECT_EQ(v.asString(QStringLiteral("TIPO_EMITENTE")), QStringLiteral("PROPRIO"));
    EXPECT_EQ(v.asString(QStringLiteral("TITULAR_CHEQUE")), QStringLiteral("ESTRELA MODAS LTDA"));
    EXPECT_EQ(v.asString(QStringLiteral("CIDADE")), QStringLiteral("CAMPINAS"));
    // Stored as its 14 characters, without the mask.
    EXPECT_EQ(v.asString(QStringLiteral("CPF")), QStringLiteral("11222333000181"));
    // The pending row is discarded, so nothing is stored.
    v.cancel();
}

// A CPF typed in the cheque document field is shown with its mask but kept as digits only.
TEST_F(JanelaTotais, DocumentoDoChequeDigitadoFicaSemMascara)
{
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    TTotalizacao t(*p);
    t.Inicia();
    DataSet& v = *dm->VEN_PEDIDOV;
    struct Caso {
        const char* digitado;
        const char* mostrado;
        const char* guardado;
    };
    // (A CNPJ comes from a known issuer or the customer: see the CMC7 test.)
    const Caso casos[] = {
        {"11144477735", "111.444.777-35", "11144477735"},
    };
    // Each case gets a fresh pending row and a fresh dialog, and the row is cancelled at the end.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.digitado);
        v.append();
        v.setValue(QStringLiteral("SEQUENCIA"), QStringLiteral("01"));
        v.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), QStringLiteral("CH"));
        TFComplemento janela(*dm);
        QString mostrado;
        quandoModal([&](QWidget* m) {
            auto* c = qobject_cast<TFComplemento*>(m);
            ASSERT_TRUE(c);
            QLineEdit* doc = c->edCampo(QStringLiteral("CPF"));
            doc->setFocus();
            // Home puts the cursor at the start of the field, so the digits fill it from its first
            // position.
            QTest::keyClick(doc, Qt::Key_Home);
            QTest::keyClicks(doc, QLatin1String(k.digitado));
            QTest::keyClick(doc, Qt::Key_Return);
            // The text is read inside the handler, while the dialog still shows it.
            mostrado = doc->text();
            c->accept();
        });
        ASSERT_EQ(janela.exec(), QDialog::Accepted);
        EXPECT_EQ(mostrado, QLatin1String(k.mostrado));
        EXPECT_EQ(v.asString(QStringLiteral("CPF")), QLatin1String(k.guardado));
        EXPECT_TRUE(textos(MsErro).isEmpty()) << textos(MsErro).join(QLatin1Char('|')).toStdString();
        v.cancel();
    }
}

// A cheque typed field after field with Enter: the focus follows the screen, so every
// value typed reaches its column.
TEST_F(JanelaTotais, ChequeDigitadoComEnterSegueATela)
{
    // The fields of a cheque are filled in screen order with Enter. The test records the control
    // that has the focus at each step and checks the values stored.
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    TTotalizacao t(*p);
    t.Inicia();
    DataSet& v = *dm->VEN_PEDIDOV;
    v.append();
    v.setValue(QStringLiteral("SEQUENCIA"), QStringLiteral("01"));
    v.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), QStringLiteral("CH"));
    struct Passo {
        const char* campo;    // the control with the focus
        const char* digita;   // typed there before Enter
    };
    // Empty strings only press Enter to move on. The final nullptr ends the walk at btOk without
    // typing.
    const Passo passos[] = {
        {"edNUMERO_DE_DIAS", "30"}, {"edDATA", ""}, {"edVALOR", ""}, {"edCODIGO_BANCO", "341"}, {"cbBanco", ""},
        {"edAGENCIA", "0123"}, {"edNUMERO_CONTA", "4567"}, {"edNUMERO_CHEQUE", "000123"}, {"cbTipoEmitente", ""},
        {"edCPF", ""}, {"edTITULAR_CHEQUE", "JOSE DA SILVA"}, {"cbCidade", ""}, {"btPesquisaCidade", ""},
        {"edOBSERVACAO", ""}, {"edCMC7", ""}, {"btOk", nullptr},
    };
    TFComplemento janela(*dm);
    QStringList caminho;
    quandoModal([&](QWidget* m) {
        auto* c = qobject_cast<TFComplemento*>(m);
        ASSERT_TRUE(c);
        mostraAtiva(c);
        for (const Passo& passo : passos) {
            QWidget* foco = QApplication::focusWidget();
            // The focused control is recorded before the step is checked. On the first mismatch,
            // the unexpected name is kept and the walk stops, so comparing the path shows where it
            // went wrong.
            caminho << (foco ? foco->objectName() : QStringLiteral("<nenhum>"));
            if (!foco || foco->objectName() != QLatin1String(passo.campo) || !passo.digita)
                break;
            QTest::keyClicks(foco, QLatin1String(passo.digita));
            QTest::keyClick(foco, Qt::Key_Return);
        }
        c->accept();
    });
    janela.exec();
    QStringList esperado;
    for (const Passo& passo : passos)
        esperado << QLatin1String(passo.campo);
    EXPECT_EQ(caminho, esperado);
    EXPECT_EQ(v.asString(QStringLiteral("CODIGO_BANCO")), QStringLiteral("341"));
    EXPECT_EQ(v.asString(QStringLiteral("AGENCIA")), QStringLiteral("0123"));
    EXPECT_EQ(v.asString(QStringLiteral("NUMERO_CONTA")), QStringLiteral("4567"));
    EXPECT_EQ(v.asString(QStringLiteral("NUMERO_CHEQUE")), QStringLiteral("000123"));
    EXPECT_EQ(v.asString(QStringLiteral("TITULAR_CHEQUE")), QStringLiteral("JOSE DA SILVA"));
    // The 30 typed in the days field comes back as an integer.
    EXPECT_EQ(v.asInteger(QStringLiteral("NUMERO_DE_DIAS")), 30);
    v.cancel();
}

// Two cities of one name in different states: the entry picked gives its own state.
TEST_F(JanelaTotais, CidadeDoChequeTrazOEstadoDaEntradaEscolhida)
{
    // Two cities named BOM JESUS, one in PI and one in GO. The list holds both entries.
    for (const char* uf : {"PI", "GO"})
        sql(QStringLiteral("INSERT INTO CAD_CIDADES (ID, CIDADE, UF) VALUES (NEXT VALUE FOR GEN_CAD_CIDADES_ID, 'BOM JESUS', ?)"),
            {QLatin1String(uf)});
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    TTotalizacao t(*p);
    t.Inicia();
    DataSet& v = *dm->VEN_PEDIDOV;
    // PI is repeated after GO to show that picking switches back and does not keep the previous
    // state.
    for (const char* uf : {"PI", "GO", "PI"}) {
        SCOPED_TRACE(uf);
        v.append();
        v.setValue(QStringLiteral("SEQUENCIA"), QStringLiteral("01"));
        v.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), QStringLiteral("CH"));
        TFComplemento janela(*dm);
        // The two values start different, so the final check fails if the handler never runs.
        int mostrada = -2, escolhida = -1;
        quandoModal([&](QWidget* m) {
            auto* c = qobject_cast<TFComplemento*>(m);
            ASSERT_TRUE(c);
            QComboBox* cb = c->cbCidade();
            for (int i = 0; i < cb->count(); ++i)
                if (cb->itemText(i) == QLatin1String("BOM JESUS") && cb->model()->index(i, 1).data().toString() == QLatin1String(uf))
                    escolhida = i;
            ASSERT_GE(escolhida, 0);
            cb->setCurrentIndex(escolhida);
            Q_EMIT cb->activated(escolhida);
            mostrada = cb->currentIndex();
            c->accept();
        });
        janela.exec();
        EXPECT_EQ(v.asString(QStringLiteral("CIDADE")), QStringLiteral("BOM JESUS"));
        EXPECT_EQ(v.asString(QStringLiteral("UF")), QLatin1String(uf));
        // The box still shows the entry picked, and not the first entry with that name.
        EXPECT_EQ(mostrada, escolhida) << "the box shows the entry picked";
        v.cancel();
    }
}

// The due-date list is driven from the keyboard. Enter edits the row in the complement, Insert
// adds a row that can be cancelled, Escape does nothing, and Ctrl+Del deletes after asking.
TEST_F(JanelaTotais, ListaDeVencimentosPeloTeclado)
{
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    const QString numero = p->Numero();
    TFTotalizaCupom t(*p);
    // Prepara must succeed before the window is shown and used.
    ASSERT_TRUE(t.Prepara());
    mostraAtiva(&t);
    const int i = t.cbCondicao()->findData(QStringLiteral("01"));
    t.cbCondicao()->setCurrentIndex(i);
    Q_EMIT t.cbCondicao()->activated(i);
    // Condition "01" gives a single due row.
    t.Calcular();
    ASSERT_EQ(linhas(QStringLiteral("VEN_PEDIDOV"), numero), 1);
    QTableView* lista = t.gradeVencimentos();
    lista->setFocus();
    EXPECT_TRUE(t.findChild<QPushButton*>(QStringLiteral("btNovoVencimento"))->isVisible());
    DataSet& v = *dm->VEN_PEDIDOV;
    const QString nota = QStringLiteral("SELECT OBSERVACAO FROM VEN_PEDIDOV WHERE NUMERO_DO_PEDIDO = ?");

    // Enter opens the row in the complement; its note is kept by "Ok".
    quandoModal([&](QWidget* m) {
        ASSERT_TRUE(qobject_cast<TFComplemento*>(m));
        EXPECT_TRUE(static_cast<TFComplemento*>(m)->gbOutros()->isVisible());
        // The note is set on the dataset row being edited, and Ok stores it.
        v.setValue(QStringLiteral("OBSERVACAO"), QStringLiteral("ENTREGA NA PORTARIA"));
        static_cast<TFComplemento*>(m)->Ok();
    });
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_EQ(valor(nota, {numero}), QStringLiteral("ENTREGA NA PORTARIA"));
    // Opened again and confirmed without a change: the note stays.
    quandoModal([](QWidget* m) { static_cast<TFComplemento*>(m)->Ok(); });
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_EQ(valor(nota, {numero}), QStringLiteral("ENTREGA NA PORTARIA"));

    // Ins: a new row "02" with the order's form; cancelled, nothing stays.
    QString sequencia;
    quandoModal([&](QWidget* m) {
        // The new row's sequence is read while the complement is open, before the cancel.
        sequencia = v.asString(QStringLiteral("SEQUENCIA"));
        static_cast<QDialog*>(m)->reject();
    });
    QTest::keyClick(lista, Qt::Key_Insert);
    EXPECT_EQ(sequencia, QStringLiteral("02"));
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOV"), numero), 1);
    // After the cancel, the list's dataset is no longer in edit mode.
    EXPECT_FALSE(v.isEditing());

    // Escape in the list does nothing; Ctrl+Del asks and deletes.
    QTest::keyClick(lista, Qt::Key_Escape);
    EXPECT_TRUE(t.isVisible());
    // Earlier messages are cleared, so only the delete confirmation is compared.
    TMensagens::limpaRoteiro();
    TMensagens::enfileiraResposta(MrSim);
    QTest::keyClick(lista, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(textos(MsConfirmacao), QStringList{QStringLiteral("Deseja Excluir o Vencimento")});
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOV"), numero), 0);
    // The totals window is closed without storing anything more.
    t.reject();
}

} // namespace
