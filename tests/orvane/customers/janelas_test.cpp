// The customer windows offscreen, driven by keys and clicks: the customer choice, the
// customer data, the cities register (also for picking) and the two searches.
#include "abrejanela.h"
#include "barrabotoes.h"
#include "camposjanela.h"
#include "checacliente.h"
#include "clientesteste.h"
#include "dataset.h"
#include "frmcidades.h"
#include "frmprincipal.h"
#include "frmpesquisas.h"
#include "janelascliente.h"
#include "janelasteste.h"
#include "pesquisas.h"
#include "sistema.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using apoio::esperaAte;
using apoio::mostraAtiva;

namespace {

// Runs acao on the modal window that satisfies e once it is shown. A window acao left
// open is closed, so a failing step fails the test instead of holding it.
void quandoAbrir(std::function<bool(QWidget*)> e, std::function<void(QWidget*)> acao, int tentativas = 400)
{
    // Polls every 5 ms through the event loop. The call that shows a modal window only returns
    // after that window closes, so this hook has to be armed before that call. With the default
    // 400 retries it waits at least about 2 seconds before giving up silently.
    QTimer::singleShot(5, [e, acao, tentativas] {
        // Only the active modal widget is tested. A matching window that is shown without being
        // modal is never handed to acao.
        QWidget* m = QApplication::activeModalWidget();
        if (m && m->isVisible() && e(m)) {
            // The QPointer turns null if acao deletes the window, so the visibility check below
            // does not touch a destroyed widget.
            QPointer<QWidget> janela(m);
            acao(m);
            if (janela && janela->isVisible()) {
                ADD_FAILURE() << "a janela " << janela->objectName().toStdString() << " ficou aberta";
                // Rejecting the dialog ends its event loop, so the call that opened it returns and
                // the test goes on to report the failure. A visible non-dialog window is only
                // reported, not closed.
                if (auto* d = qobject_cast<QDialog*>(janela.data()))
                    d->done(QDialog::Rejected);
            }
        } else if (tentativas > 0) {
            // Each retry schedules a new single-shot timer with one attempt fewer. When the count
            // reaches 0 the polling stops, and acao never runs.
            quandoAbrir(e, acao, tentativas - 1);
        }
    });
}

// Typed form: it matches the first active modal widget that casts to T and hands acao the already
// cast pointer.
template <class T>
void quandoAbrir(std::function<void(T*)> acao)
{
    quandoAbrir([](QWidget* m) { return qobject_cast<T*>(m) != nullptr; },
                [acao](QWidget* m) { acao(qobject_cast<T*>(m)); });
}

// A single key press and release sent to w.
void tecla(QWidget* w, Qt::Key k)
{
    QTest::keyClick(w, k);
}

} // namespace

// Fixture with two customers and their two cities. Customer 0001 is active, in Campinas/SP, with a
// CNPJ. Customer 0002 is inactive, in Curitiba/PR, and has an apostrophe in its name so the
// filter's quote handling gets exercised.
class JanelasClientes : public ClientesTeste {
protected:
    void SetUp() override
    {
        ClientesTeste::SetUp();
        cliente(QStringLiteral("0001"), {{QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ESTRELA MODAS LTDA")},
                                         {QStringLiteral("CGC"), QStringLiteral("45.123.456/0001-10")},
                                         {QStringLiteral("CIDADE"), QStringLiteral("CAMPINAS")},
                                         {QStringLiteral("UF"), QStringLiteral("SP")},
                                         {QStringLiteral("ENDERECO"), QStringLiteral("RUA DAS FLORES, 120")},
                                         {QStringLiteral("NOME_FANTASIA_EMITDEST"), QStringLiteral("DIVERSOS")},
                                         {QStringLiteral("CODIGO_DO_REPRESENTANTE"), QStringLiteral("0001")}});
        cliente(QStringLiteral("0002"), {{QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ALFA D'AVILA COMERCIO")},
                                         {QStringLiteral("CIDADE"), QStringLiteral("CURITIBA")},
                                         {QStringLiteral("UF"), QStringLiteral("PR")},
                                         {QStringLiteral("INATIVO"), QStringLiteral("S")},
                                         {QStringLiteral("CODIGO_DO_REPRESENTANTE"), QStringLiteral("0002")}});
        cidade(QStringLiteral("CAMPINAS"), QStringLiteral("SP"), QStringLiteral("BRASIL"), QStringLiteral("3509502"));
        cidade(QStringLiteral("CURITIBA"), QStringLiteral("PR"), QStringLiteral("BRASIL"), QStringLiteral("4106902"));
    }
};

TEST_F(JanelasClientes, EscolhaPeloCodigoSoComOTeclado)
{
    // The choice window fills this order header in place, so the header is checked after the
    // window closes.
    DataSet& c = novoCabecalho();
    TFChecaCliente janela(*dm);
    mostraAtiva(&janela);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Cliente"));
    ASSERT_TRUE(esperaAte([&] { return janela.edCodigo()->hasFocus(); }));

    // "1" is looked up as customer 0001 when the field is left.
    QTest::keyClicks(janela.edCodigo(), QStringLiteral("1"));
    tecla(janela.edCodigo(), Qt::Key_Return);
    EXPECT_TRUE(janela.cbNome()->hasFocus());
    EXPECT_EQ(janela.edCodigo()->text(), QStringLiteral("0001"));
    EXPECT_EQ(janela.cbNome()->currentText(), QStringLiteral("ESTRELA MODAS LTDA"));

    tecla(janela.cbNome(), Qt::Key_Return);
    ASSERT_TRUE(janela.btOk()->hasFocus());
    // The status bar follows the focus: OK shows "Confirmar", and Tab to Cancel shows "Cancelar".
    EXPECT_EQ(janela.barraStatus()->text(), QStringLiteral("[Enter]= Confirmar"));
    tecla(janela.btOk(), Qt::Key_Tab);
    EXPECT_EQ(janela.barraStatus()->text(), QStringLiteral("[Enter]= Cancelar"));
    // Escape on Cancel does not close the window; it moves the focus back to OK.
    tecla(janela.btCancelar(), Qt::Key_Escape);   // back to "OK"
    ASSERT_TRUE(janela.btOk()->hasFocus());
    tecla(janela.btOk(), Qt::Key_Return);

    EXPECT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_EQ(c.asString(QStringLiteral("CODIGO")), QStringLiteral("0001"));
    EXPECT_EQ(c.asString(QStringLiteral("RAZAO_SOCIAL")), QStringLiteral("ESTRELA MODAS LTDA"));
    // A keyboard-only choice of a valid, active customer raises no message at all.
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());
}

TEST_F(JanelasClientes, EscapeNoCodigoCancelaEmOutroCampoVolta)
{
    DataSet& c = novoCabecalho();
    // The header already holds 0002, and the window shows it in the code box on opening.
    c.setValue(QStringLiteral("CODIGO"), QStringLiteral("0002"));
    TFChecaCliente janela(*dm);
    mostraAtiva(&janela);
    // The header's customer is shown, also when the list does not hold it.
    EXPECT_EQ(janela.edCodigo()->text(), QStringLiteral("0002"));
    // Escape behaves differently by field: from the name box it returns to the code box, and only
    // from the code box does it reject the window.
    janela.cbNome()->setFocus();
    tecla(janela.cbNome(), Qt::Key_Escape);
    EXPECT_TRUE(janela.edCodigo()->hasFocus());
    EXPECT_TRUE(janela.isVisible());
    tecla(janela.edCodigo(), Qt::Key_Escape);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(janela.result(), QDialog::Rejected);
    // Rejecting the window leaves the header's customer as it was.
    EXPECT_EQ(c.asString(QStringLiteral("CODIGO")), QStringLiteral("0002"));
}

TEST_F(JanelasClientes, FalhaVoltaAoCodigoDoCabecalho)
{
    DataSet& c = novoCabecalho();
    TFChecaCliente janela(*dm);
    mostraAtiva(&janela);

    // Nothing typed, nothing chosen.
    QTest::mouseClick(janela.btOk(), Qt::LeftButton);
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Informe o cliente !")});
    EXPECT_TRUE(janela.isVisible());
    EXPECT_TRUE(janela.edCodigo()->hasFocus());

    // An unknown code: the field shows the header's code (none) again.
    TMensagens::limpaRoteiro();
    // 0099 matches no customer. The box falls back to the header's code, which is empty here, and
    // the header stays unchanged.
    janela.edCodigo()->setText(QStringLiteral("0099"));
    QTest::mouseClick(janela.btOk(), Qt::LeftButton);
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Cliente não localizado !")});
    EXPECT_EQ(janela.edCodigo()->text(), QString());
    EXPECT_TRUE(janela.edCodigo()->hasFocus());
    EXPECT_EQ(c.asString(QStringLiteral("CODIGO")), QString());

    // A name chosen in the list brings its code; the inactive one is asked about.
    TMensagens::limpaRoteiro();
    // Picking a name in the list fills the code box with that customer's code.
    janela.cbNome()->setCurrentIndex(janela.cbNome()->findText(QStringLiteral("ALFA D'AVILA COMERCIO")));
    EXPECT_EQ(janela.edCodigo()->text(), QStringLiteral("0002"));
    // The queued "Não" answers the inactive-customer question. The window stays open and the code
    // box is cleared.
    TMensagens::enfileiraResposta(MrNao);
    QTest::mouseClick(janela.btOk(), Qt::LeftButton);
    EXPECT_EQ(textos(MsConfirmacao), QStringList{QStringLiteral("Cliente inativo, deseja efetuar esta venda ?")});
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(janela.edCodigo()->text(), QString());
    TMensagens::enfileiraResposta(MrSim);
    // "2" is padded to 0002 like "1" was. With "Sim" queued, the inactive customer is accepted
    // into the header.
    janela.edCodigo()->setText(QStringLiteral("2"));
    QTest::mouseClick(janela.btOk(), Qt::LeftButton);
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_EQ(c.asString(QStringLiteral("CODIGO")), QStringLiteral("0002"));
}

TEST_F(JanelasClientes, F1AbreAPesquisaDeClientes)
{
    novoCabecalho();
    TFChecaCliente janela(*dm);
    mostraAtiva(&janela);
    // These are written from inside the modal callback and checked only after F1 returns, so the
    // search's state is captured while it is open.
    int linhasFiltradas = -1;
    QString inativo;
    quandoAbrir<TfrmPesquisaCliente>([&](TfrmPesquisaCliente* p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Clientes"));
        // A quote in the filter is text like any other.
        p->filtro()->setFocus();
        // The apostrophe is treated as ordinary text. "d'av" matches only ALFA D'AVILA COMERCIO.
        QTest::keyClicks(p->filtro(), QStringLiteral("d'av"));
        linhasFiltradas = p->consulta().recordCount();
        inativo = p->consulta().asString(QStringLiteral("INATIVO"));
        // The inactive customer's row is the one drawn in red.
        auto* delegado = qobject_cast<TDelegadoMaiusculas*>(p->grade()->itemDelegate());
        ASSERT_NE(delegado, nullptr);
        // The delegate marks the single filtered row, which is the inactive customer.
        EXPECT_TRUE(delegado->marcada(p->grade()->model()->index(0, 1)));
        // Five Backspaces clear the four typed characters, so every customer is listed again.
        QTest::keyClick(p->filtro(), Qt::Key_Backspace);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(p->filtro(), Qt::Key_Backspace);
        QStringList vermelhos;
        for (int r = 0; r < p->grade()->model()->rowCount(); ++r)
            if (delegado->marcada(p->grade()->model()->index(r, 0)))
                vermelhos << p->grade()->model()->index(r, 0).data().toString();
        // With both customers listed, only 0002 is marked, so the marking follows INATIVO and not
        // the filter.
        EXPECT_EQ(vermelhos, QStringList{QStringLiteral("0002")});
        QTest::keyClicks(p->filtro(), QStringLiteral("d'av"));
        QTest::keyClick(p->filtro(), Qt::Key_Return);
    });
    // F1 in the code box opens the customer search modally. The hook armed above drives it and
    // closes it with Enter.
    tecla(janela.edCodigo(), Qt::Key_F1);
    EXPECT_EQ(linhasFiltradas, 1);
    EXPECT_EQ(inativo, QStringLiteral("S"));   // inactive customers are offered too
    // The search's chosen row is written to the code box, and the choice window stays open with
    // the focus on the code.
    EXPECT_EQ(janela.edCodigo()->text(), QStringLiteral("0002"));
    EXPECT_TRUE(esperaAte([&] { return janela.edCodigo()->hasFocus(); }));
    EXPECT_TRUE(janela.isVisible());

    // Escape in the search: nothing changes.
    quandoAbrir<TfrmPesquisaCliente>([](TfrmPesquisaCliente* p) { QTest::keyClick(p->grade(), Qt::Key_Escape); });
    tecla(janela.edCodigo(), Qt::Key_F1);
    EXPECT_EQ(janela.edCodigo()->text(), QStringLiteral("0002"));
}

// Typed as a user does: the search opens with the focus in the filter, the typed text
// narrows the list, the arrows move its highlight and Enter takes the highlighted row.
TEST_F(JanelasClientes, PesquisaDeClientesTomaALinhaDestacadaDaListaFiltrada)
{
    // A third customer whose name also starts with ESTRELA, so "estrela" leaves two rows to choose
    // between.
    cliente(QStringLiteral("0003"), {{QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ESTRELA DO SUL CALCADOS")},
                                     {QStringLiteral("CODIGO_DO_REPRESENTANTE"), QStringLiteral("0001")}});
    struct Caso {
        const char* digitado;
        int descidas;      // Down presses after typing
        int linhas;        // rows left by the filter
    };
    // Example: "estrela" with one Down press leaves 2 rows and takes the second one. "avila" and
    // "SUL" each leave a single row.
    for (const Caso& caso : {Caso{"estrela", 0, 2}, Caso{"estrela", 1, 2}, Caso{"avila", 0, 1}, Caso{"SUL", 0, 1}}) {
        SCOPED_TRACE(std::string(caso.digitado) + " +" + std::to_string(caso.descidas));
        QString destacada, focoInicial;
        int linhas = -1;
        quandoAbrir<TfrmPesquisaCliente>([&](TfrmPesquisaCliente* p) {
            mostraAtiva(p);
            QWidget* foco = QApplication::focusWidget();
            // Records where the focus starts, so a search that opens with the focus anywhere but
            // the filter shows up by name in the failure.
            focoInicial = foco == p->filtro() ? QStringLiteral("filtro") : foco ? foco->objectName() : QStringLiteral("<nenhum>");
            // Keys go to whatever widget has the focus, exactly as a user's would.
            QTest::keyClicks(foco ? foco : p, QString::fromLatin1(caso.digitado));
            for (int i = 0; i < caso.descidas; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            linhas = p->grade()->model()->rowCount();
            // The code of the highlighted row, taken from column 0, is what Enter is expected to
            // return.
            destacada = p->grade()->currentIndex().siblingAtColumn(0).data().toString();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        // Opens the customer search modally and returns the chosen code once the hook closes it.
        const QString escolhido = PesquisaCliente(nullptr, *dm);
        EXPECT_EQ(focoInicial, QStringLiteral("filtro"));
        EXPECT_EQ(linhas, caso.linhas);
        EXPECT_FALSE(destacada.isEmpty());
        EXPECT_EQ(escolhido, destacada);
    }
    // The two ESTRELA customers are told apart by the highlight.
    QStringList escolhidos;
    // The same text with 0 and then 1 Down press has to return two different customers. The list
    // is sorted before comparing, so the row order does not matter.
    for (int descidas : {0, 1}) {
        quandoAbrir<TfrmPesquisaCliente>([descidas](TfrmPesquisaCliente* p) {
            mostraAtiva(p);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("estrela"));
            for (int i = 0; i < descidas; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        escolhidos << PesquisaCliente(nullptr, *dm);
    }
    escolhidos.sort();
    EXPECT_EQ(escolhidos, (QStringList{QStringLiteral("0001"), QStringLiteral("0003")}));

    // The city search starts in its filter as well, and text typed in its list goes there.
    QString cidadeFoco;
    quandoAbrir<TfrmPesquisaCidades>([&](TfrmPesquisaCidades* p) {
        mostraAtiva(p);
        cidadeFoco = QApplication::focusWidget() == p->filtro() ? QStringLiteral("filtro") : QStringLiteral("outro");
        // Letters typed while the grid has the focus end up in the filter box.
        p->grade()->setFocus();
        QTest::keyClicks(p->grade(), QStringLiteral("curi"));
        EXPECT_EQ(p->filtro()->text(), QStringLiteral("curi"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QString cidade, uf;
    // On a choice it returns true and fills both city and state.
    EXPECT_TRUE(PesquisaCidade(nullptr, *dm, &cidade, &uf));
    EXPECT_EQ(cidadeFoco, QStringLiteral("filtro"));
    EXPECT_EQ(cidade, QStringLiteral("CURITIBA"));
    EXPECT_EQ(uf, QStringLiteral("PR"));
}

TEST_F(JanelasClientes, DadosDoClienteCancelarRestauraSoOCadastro)
{
    DataSet& c = novoCabecalho();
    // Loads customer 0001 into the header before the data window opens on it.
    ASSERT_TRUE(ChecaCliente(*dm, QStringLiteral("0001")));
    TFDados_Cliente janela(*dm);
    mostraAtiva(&janela);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Dados do Cliente"));
    ASSERT_TRUE(esperaAte([&] { return janela.edCgc()->hasFocus(); }));
    // The status bar names the field that holds the focus.
    EXPECT_EQ(janela.barraStatus()->text(), QStringLiteral("  Informe CGC"));
    EXPECT_EQ(janela.edUF()->text(), QStringLiteral("SP"));

    // Enter moves on; names are typed in upper case.
    tecla(janela.edCgc(), Qt::Key_Return);
    ASSERT_TRUE(janela.edRazao()->hasFocus());
    janela.edRazao()->selectAll();
    QTest::keyClicks(janela.edRazao(), QStringLiteral("nova razao"));
    // Lower-case input is stored in capitals.
    EXPECT_EQ(janela.edRazao()->text(), QStringLiteral("NOVA RAZAO"));
    tecla(janela.edRazao(), Qt::Key_Return);
    ASSERT_TRUE(janela.edEndereco()->hasFocus());
    janela.edEndereco()->selectAll();
    QTest::keyClicks(janela.edEndereco(), QStringLiteral("rua nova, 1"));
    // Escape moves back one field. What was typed so far is already in the header before OK or
    // Cancel.
    tecla(janela.edEndereco(), Qt::Key_Escape);   // back a field
    EXPECT_TRUE(janela.edRazao()->hasFocus());
    EXPECT_EQ(c.asString(QStringLiteral("RAZAO_SOCIAL")), QStringLiteral("NOVA RAZAO"));
    EXPECT_EQ(c.asString(QStringLiteral("ENDERECO")), QStringLiteral("RUA NOVA, 1"));

    // The city chosen in the register opened for picking.
    quandoAbrir([](QWidget* m) { return m->objectName() == QLatin1String("frmEscolheCidade"); },
                [](QWidget* m) {
                    auto* cidades = m->findChild<TfrmCidades*>();
                    ASSERT_NE(cidades, nullptr);
                    ASSERT_TRUE(cidades->Modo_Selecao);
                    ASSERT_TRUE(cidades->dsCadastro()->locate(QStringLiteral("CIDADE"), QStringLiteral("CURITIBA")));
                    // Selecting CURITIBA writes both city and state to the header and refreshes
                    // the state box.
                    cidades->actSelecionar->trigger();
                });
    QTest::mouseClick(janela.btCidade(), Qt::LeftButton);
    EXPECT_EQ(c.asString(QStringLiteral("CIDADE")), QStringLiteral("CURITIBA"));
    EXPECT_EQ(c.asString(QStringLiteral("UF")), QStringLiteral("PR"));
    EXPECT_EQ(janela.edUF()->text(), QStringLiteral("PR"));

    // "Não" keeps the window; "Sim" takes back name, city, state and document only.
    TMensagens::enfileiraResposta(MrNao);
    QTest::mouseClick(janela.btCancelar(), Qt::LeftButton);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(textos(MsConfirmacao), QStringList{QStringLiteral("Ignorar as alterações de dados do Cliente ?")});
    TMensagens::enfileiraResposta(MrSim);
    QTest::mouseClick(janela.btCancelar(), Qt::LeftButton);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(janela.result(), QDialog::Rejected);
    // "Sim" restores the name, city and state to 0001's values. The address typed during the
    // session is kept as RUA NOVA, 1.
    EXPECT_EQ(c.asString(QStringLiteral("RAZAO_SOCIAL")), QStringLiteral("ESTRELA MODAS LTDA"));
    EXPECT_EQ(c.asString(QStringLiteral("CIDADE")), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(c.asString(QStringLiteral("UF")), QStringLiteral("SP"));
    EXPECT_EQ(c.asString(QStringLiteral("ENDERECO")), QStringLiteral("RUA NOVA, 1"));
}

TEST_F(JanelasClientes, DadosDoClienteOkGuardaODigitado)
{
    DataSet& c = novoCabecalho();
    ASSERT_TRUE(ChecaCliente(*dm, QStringLiteral("0001")));
    // A value the mask cannot hold stays as it is while nobody types in its field.
    c.setValue(QStringLiteral("TELEFONE"), QStringLiteral("(19) 3254-7788"));
    TFDados_Cliente janela(*dm);
    mostraAtiva(&janela);
    ASSERT_TRUE(esperaAte([&] { return janela.edCgc()->hasFocus(); }));
    janela.edCgc()->selectAll();
    // A CPF typed already masked is stored exactly as typed.
    QTest::keyClicks(janela.edCgc(), QStringLiteral("123.456.789-09"));
    janela.edCep()->setFocus();
    janela.edCep()->selectAll();
    // The CEP is typed as bare digits and stored with its mask as 80.060-110.
    QTest::keyClicks(janela.edCep(), QStringLiteral("80060110"));
    janela.btOk()->setFocus();
    EXPECT_EQ(janela.barraStatus()->text(), QStringLiteral("  Confirma OK"));
    tecla(janela.btOk(), Qt::Key_Return);
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_EQ(c.asString(QStringLiteral("CGC")), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(c.asString(QStringLiteral("CEP")), QStringLiteral("80.060-110"));
    EXPECT_EQ(c.asString(QStringLiteral("TELEFONE")), QStringLiteral("(19) 3254-7788"));
}

TEST_F(JanelasClientes, CadastroDeCidades)
{
    TfrmCidades janela(*dm);
    // The register lists the two fixture cities.
    mostraAtiva(&janela);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Cidades"));
    EXPECT_FALSE(janela.actLocalizar->isVisible());
    EXPECT_EQ(janela.actSelecionar->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    DataSet& t = *janela.dsCadastro();
    ASSERT_EQ(t.recordCount(), 2);

    // Outside picking, Enter on the list shows the record page and closes nothing.
    janela.grade()->setFocus();
    tecla(janela.grade(), Qt::Key_Return);
    EXPECT_TRUE(janela.MostrandoFicha());
    EXPECT_TRUE(janela.isVisible());

    // A new city: state and country bring their codes; the country is required.
    janela.actNovo->trigger();
    // A new record starts with the focus in the city-code box.
    EXPECT_TRUE(janela.edCodigoCidade()->hasFocus());
    janela.edCidade()->setFocus();
    QTest::keyClicks(janela.edCidade(), QStringLiteral("londrina"));
    const int pr = janela.cbUF()->findText(QStringLiteral("PR"));
    ASSERT_GE(pr, 0);
    janela.cbUF()->setCurrentIndex(pr);
    // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand to fill in
    // the state code 41.
    Q_EMIT janela.cbUF()->activated(pr);
    EXPECT_EQ(janela.edCodigoUF()->text(), QStringLiteral("41"));
    janela.actGravar->trigger();
    // Saving without a country is refused; the focus moves to the country box and editing
    // continues.
    EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("Informe o País!")});
    EXPECT_TRUE(janela.cbPais()->hasFocus());
    EXPECT_TRUE(janela.Editando());

    const int brasil = janela.cbPais()->findText(QStringLiteral("BRASIL"));
    janela.cbPais()->setCurrentIndex(brasil);
    Q_EMIT janela.cbPais()->activated(brasil);
    janela.actGravar->trigger();
    EXPECT_FALSE(janela.Editando());
    // The state and country codes were derived from the choices. COALESCE turns the missing city
    // code into an empty tail, giving LONDRINA/PR/BRASIL/41/1058/.
    EXPECT_EQ(valor(QStringLiteral("SELECT CIDADE || '/' || UF || '/' || PAIS || '/' || CODIGO_UF || '/' || CODIGO_PAIS "
                                   "|| '/' || COALESCE(CODIGO_CIDADE, '') FROM CAD_CIDADES WHERE CIDADE = 'LONDRINA'")),
              QStringLiteral("LONDRINA/PR/BRASIL/41/1058/"));
    EXPECT_TRUE(CidadeCadastrada(*dm, QStringLiteral("LONDRINA"), QStringLiteral("PR")));

    // The list's filter row.
    janela.MostraLista();
    janela.edFiltro()->setText(QStringLiteral("curi"));
    // The filter narrows the list to 1 row, and clearing it shows 3 cities, now including
    // LONDRINA.
    EXPECT_EQ(t.recordCount(), 1);
    janela.edFiltro()->clear();
    EXPECT_EQ(t.recordCount(), 3);
}

TEST_F(JanelasClientes, CidadeEscolhidaNoCadastroAbertoParaSelecao)
{
    // The two ways out of the register opened for selection: Selecionar returns true with the city
    // filled, and Fechar returns false with the outputs left empty.
    const struct { const char* nome; bool escolhe; } casos[] = {{"Selecionar", true}, {"Fechar", false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const bool escolhe = caso.escolhe;
        quandoAbrir([](QWidget* m) { return m->objectName() == QLatin1String("frmEscolheCidade"); },
                    [escolhe](QWidget* m) {
                        auto* cidades = m->findChild<TfrmCidades*>();
                        ASSERT_NE(cidades, nullptr);
                        ASSERT_TRUE(cidades->dsCadastro()->locate(QStringLiteral("CIDADE"), QStringLiteral("CAMPINAS")));
                        (escolhe ? cidades->actSelecionar : cidades->actFechar)->trigger();
                    });
        QString cidade, uf, pais;
        // The call blocks while the modal register is open, and the hook armed above closes it.
        EXPECT_EQ(EscolheCidadeCadastro(nullptr, *dm, &cidade, &uf, &pais), escolhe);
        EXPECT_EQ(cidade, escolhe ? QStringLiteral("CAMPINAS") : QString());
        EXPECT_EQ(uf, escolhe ? QStringLiteral("SP") : QString());
        EXPECT_EQ(pais, escolhe ? QStringLiteral("BRASIL") : QString());
    }
}

TEST_F(JanelasClientes, PesquisaDeCidadesDevolveCidadeEEstadoOuCancelado)
{
    quandoAbrir<TfrmPesquisaCidades>([](TfrmPesquisaCidades* p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Cidades"));
        // The located row is the one that Enter on the grid returns.
        ASSERT_TRUE(p->consulta().locate(QStringLiteral("CIDADE"), QStringLiteral("CURITIBA")));
        QTest::keyClick(p->grade(), Qt::Key_Return);
    });
    QString cidade, uf;
    EXPECT_TRUE(PesquisaCidade(nullptr, *dm, &cidade, &uf));
    EXPECT_EQ(cidade, QStringLiteral("CURITIBA"));
    EXPECT_EQ(uf, QStringLiteral("PR"));

    // Escape, or Enter on an empty list, is no choice.
    quandoAbrir<TfrmPesquisaCidades>([](TfrmPesquisaCidades* p) {
        // "nenhuma" matches no city. Enter on the empty list keeps the search open, and only
        // Escape closes it.
        QTest::keyClicks(p->filtro(), QStringLiteral("nenhuma"));
        QTest::keyClick(p->filtro(), Qt::Key_Return);
        EXPECT_TRUE(p->isVisible());
        QTest::keyClick(p->grade(), Qt::Key_Escape);
    });
    cidade.clear();
    // With no choice made, the result is false and the city left cleared stays empty.
    EXPECT_FALSE(PesquisaCidade(nullptr, *dm, &cidade, &uf));
    EXPECT_EQ(cidade, QString());
}

TEST_F(JanelasClientes, CidadesPelaJanelaPrincipal)
{
    // Access level and sync option are set before the main window is built, which reads them.
    Sys().Nivel_Acesso = QStringLiteral("S");
    ParametrosPedido().FormaDeSincronia = QStringLiteral("N");
    TfrmPrincipal principal(*dm);
    mostraAtiva(&principal);
    // Opening the command returns the cities register. It is not in selection mode and sits in a
    // maximized frame.
    auto* cidades = qobject_cast<TfrmCidades*>(principal.AbreComando(QStringLiteral("Cidades")));
    ASSERT_NE(cidades, nullptr);
    EXPECT_FALSE(cidades->Modo_Selecao);
    EXPECT_TRUE(MolduraDe(cidades)->isMaximized());
    // A second open reuses the same window, so the button bar still holds one entry.
    EXPECT_EQ(principal.AbreComando(QStringLiteral("Cidades")), cidades);
    EXPECT_EQ(principal.Barra()->Quantidade(), 1);

    // Closing while a city is typed is refused; after "Desfazer" it closes.
    cidades->actNovo->trigger();
    // Closing the frame during an edit is refused with a message, and the sub-window stays open.
    MolduraDe(cidades)->close();
    EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("Você precisa salvar ou desfazer alterações antes de Sair !")});
    EXPECT_EQ(principal.Area()->subWindowList().size(), 1);
    cidades->actDesfazer->trigger();
    MolduraDe(cidades)->close();
    // Flushes pending deferred deletions so the closed frame is gone before the bar and the MDI
    // area are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(principal.Barra()->Quantidade(), 0);
    EXPECT_TRUE(principal.Area()->subWindowList().isEmpty());
}
