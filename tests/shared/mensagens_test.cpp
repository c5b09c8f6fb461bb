/*
 * Exercises the message-dialog layer through the static TMensagens calls in two ways. Windowed
 * tests arm quandoAbrir before a blocking call, let the dialog's modal loop fire the polling
 * timers, then drive keys or clicks on the TfrmMensagem found. Scripted tests create a
 * TRoteiroMensagens, so calls answer from a queue or a default and are logged in chamadas().
 * Variant, mode and the unlock and help callbacks are static settings shared by every test, so the
 * fixture resets them around each windowed test. Table-driven cases use SCOPED_TRACE so a failure
 * names its row.
 */
#include "janelamensagem.h"
#include "mensagens.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs acao on the message dialog as soon as it is shown modally. A guard
// closes any dialog left open so that a failing test never hangs.
void quandoAbrir(std::function<void(TfrmMensagem*)> acao)
{
    // The attempt function is held by shared_ptr so each retry lambda can capture it and
    // reschedule itself after quandoAbrir has returned.
    auto tentativa = std::make_shared<std::function<void(int)>>();
    *tentativa = [acao, tentativa](int resta) {
        // Only a TfrmMensagem that is the active modal widget counts; anything else keeps the
        // polling going.
        auto* dlg = qobject_cast<TfrmMensagem*>(QApplication::activeModalWidget());
        if (dlg) {
            acao(dlg);
            // The guard timer uses dlg as context, so Qt drops it when the dialog object is
            // destroyed; a dialog still alive after two seconds fails the test and done(-1) ends
            // its modal loop instead of blocking.
            QTimer::singleShot(2000, dlg, [dlg] {
                ADD_FAILURE() << "diálogo ficou aberto";
                dlg->done(-1);
            });
        } else if (resta > 0) {
            // Retries every 10 ms, so with the 200 retries given below plus the first try the
            // dialog has about two seconds to appear.
            QTimer::singleShot(10, [tentativa, resta] { (*tentativa)(resta - 1); });
        } else {
            ADD_FAILURE() << "nenhum diálogo apareceu";
        }
    };
    // The zero-delay shot only fires once an event loop spins, which is the modal loop of the
    // dialog call made right after, so quandoAbrir must come before that blocking call.
    QTimer::singleShot(0, [tentativa] { (*tentativa)(200); });
}

// Gestures a case can apply: Enter, Escape, Alt+O, closing the window directly, or clicking one
// button.
enum class Acao { Enter, Esc, AltO, Fechar, Clique };

// One table row: clicado is read only for Acao::Clique, esperado is what MSG_DLG must return, and
// padrao, when set, must match the object name of the button reporting isDefault.
struct CasoBotoes {
    const char* nome;
    TMsgBotoes botoes;
    Acao acao;
    TBotoesMensagem clicado = BtOk;
    int esperado = 0;
    const char* padrao = nullptr;   // object name of the default button, or null
};

// SetUp selects the Orvane variant, window mode and no unlock callback; TearDown restores the
// variant and clears unlock and help so they cannot leak into later tests.
class DialogoTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        TMensagens::defineVariante(Variante::Orvane);
        TMensagens::defineModo(TMensagens::Modo::Janela);
        TMensagens::defineDesbloqueio({});
    }
    void TearDown() override
    {
        TMensagens::defineVariante(Variante::Orvane);
        TMensagens::defineDesbloqueio({});
        TMensagens::defineAjuda({});
    }
};

} // namespace

TEST_F(DialogoTeste, ResultadoConformeBotaoTeclaOuFechamento)
{
    // Escape picks Cancelar when present, else Não, else closes with MrCancelar: Sim/Não gives
    // MrNao, Sim/Não/Cancelar gives MrCancelar, Sim alone gives MrCancelar. For the default, Ok
    // outranks Sim, and Repetir is chosen when neither is present.
    const std::vector<CasoBotoes> casos = {
        {"Enter em Sim/Não escolhe Sim", BtSim | BtNao, Acao::Enter, BtOk, MrSim, "Sim"},
        {"Esc em Sim/Não escolhe Não", BtSim | BtNao, Acao::Esc, BtOk, MrNao, "Sim"},
        {"Esc prefere Cancelar a Não", TMsgBotoes{BtSim, BtNao, BtCancelar}, Acao::Esc, BtOk, MrCancelar, "Sim"},
        {"Ok fecha sem resultado próprio", BtOk, Acao::Enter, BtOk, MrCancelar, "Ok"},
        {"Ok tem prioridade de padrão sobre Sim", BtSim | BtOk, Acao::Enter, BtOk, MrCancelar, "Ok"},
        {"Repetir é o padrão sem Ok nem Sim", TMsgBotoes{BtAborte, BtRepetir, BtIgnorar}, Acao::Enter, BtOk, MrRepetir,
         "Repetir"},
        {"Abortar", TMsgBotoes{BtAborte, BtRepetir, BtIgnorar}, Acao::Clique, BtAborte, MrAbortar, "Repetir"},
        {"Ignorar", TMsgBotoes{BtAborte, BtRepetir, BtIgnorar}, Acao::Clique, BtIgnorar, MrIgnorar, "Repetir"},
        {"Todos", TMsgBotoes{BtTudo, BtTudoNao, BtTudoSim}, Acao::Clique, BtTudo, MrTodos, nullptr},
        {"Tudo Não", TMsgBotoes{BtTudo, BtTudoNao, BtTudoSim}, Acao::Clique, BtTudoNao, MrTudoNao, nullptr},
        {"Tudo Sim", TMsgBotoes{BtTudo, BtTudoNao, BtTudoSim}, Acao::Clique, BtTudoSim, MrTudoSim, nullptr},
        {"Fechar a janela devolve 2", BtSim | BtNao, Acao::Fechar, BtOk, MrCancelar, "Sim"},
        {"Alt+O fecha sem Ok presente", BtSim | BtNao, Acao::AltO, BtOk, MrCancelar, "Sim"},
        {"Alt+O aciona o Ok", BtOk, Acao::AltO, BtOk, MrCancelar, "Ok"},
        {"Esc sem botão de cancelar fecha com 2", BtSim, Acao::Esc, BtOk, MrCancelar, "Sim"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Starts as a marker that matches no object name, so a dialog without a default button
        // fails any padrao check.
        QString padraoVisto = QStringLiteral("(nenhum)");
        // Capturing by reference works because MSG_DLG below blocks until this callback has run.
        quandoAbrir([&](TfrmMensagem* dlg) {
            for (auto* b : dlg->findChildren<QPushButton*>())
                if (b->isDefault()) padraoVisto = b->objectName();
            switch (c.acao) {
            case Acao::Enter: QTest::keyClick(dlg, Qt::Key_Return); break;
            case Acao::Esc: QTest::keyClick(dlg, Qt::Key_Escape); break;
            case Acao::AltO: QTest::keyClick(dlg, Qt::Key_O, Qt::AltModifier); break;
            case Acao::Fechar: dlg->close(); break;
            case Acao::Clique: QTest::mouseClick(dlg->botao(c.clicado), Qt::LeftButton); break;
            }
        });
        // Every case asks with MsConfirmacao; only the button set and the gesture vary.
        EXPECT_EQ(TMensagens::MSG_DLG(QStringLiteral("Pergunta"), MsConfirmacao, c.botoes), c.esperado);
        if (c.padrao) {
            EXPECT_EQ(padraoVisto, QString::fromLatin1(c.padrao));
        }
    }
}

TEST_F(DialogoTeste, ConfirmacoesDevolvemVerdadeiroSoComSim)
{
    // Escape lands on Não, which MSG_Conf_Geral turns into false.
    quandoAbrir([](TfrmMensagem* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); });
    EXPECT_FALSE(TMensagens::MSG_Conf_Geral(QStringLiteral("Excluir?")));

    QString texto;
    QString titulo;
    quandoAbrir([&](TfrmMensagem* dlg) {
        texto = dlg->rotulo()->text();
        titulo = dlg->windowTitle();
        QTest::mouseClick(dlg->botao(BtSim), Qt::LeftButton);
    });
    // Called without arguments, MSG_Confirma supplies its own text and title, captured in the
    // callback before Sim closes the dialog.
    EXPECT_TRUE(TMensagens::MSG_Confirma());
    EXPECT_EQ(texto, QStringLiteral("Confirma ?"));
    EXPECT_EQ(titulo, QStringLiteral("Confirma !"));
}

// A question where "Não" keeps the data safe: Enter and batch mode say No.
TEST_F(DialogoTeste, ConfirmacaoComPadraoNao)
{
    QString padrao;
    quandoAbrir([&](TfrmMensagem* dlg) {
        for (auto* b : dlg->findChildren<QPushButton*>())
            if (b->isDefault()) padrao = b->objectName();
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    EXPECT_FALSE(TMensagens::MSG_Conf_Nao(QStringLiteral("Importar mesmo assim ?")));
    // InfoBotao(BtNao).nome is the object name of the Não button, so this checks that Não, not
    // Sim, is the default.
    EXPECT_EQ(padrao, InfoBotao(BtNao).nome);

    quandoAbrir([](TfrmMensagem* dlg) { QTest::mouseClick(dlg->botao(BtSim), Qt::LeftButton); });
    EXPECT_TRUE(TMensagens::MSG_Conf_Nao(QStringLiteral("Importar mesmo assim ?")));

    // From here calls are scripted: no dialog opens, so quandoAbrir is no longer armed.
    TRoteiroMensagens roteiro;
    // With an empty queue MSG_Conf_Nao falls back to Não, so the answer is false.
    EXPECT_FALSE(TMensagens::MSG_Conf_Nao(QStringLiteral("Sem resposta enfileirada?")));
    TMensagens::enfileiraResposta(MrSim);
    EXPECT_TRUE(TMensagens::MSG_Conf_Nao(QStringLiteral("Respondida?")));
    // Only the two scripted calls are logged; the windowed calls made before roteiro existed are
    // not in chamadas().
    ASSERT_EQ(TMensagens::chamadas().size(), 2);
    EXPECT_EQ(TMensagens::chamadas()[0].resultado, MrNao);
    EXPECT_TRUE(TMensagens::chamadas()[0].botoes == (BtSim | BtNao));
}

TEST_F(DialogoTeste, BotoesComLegendaNomeETamanhoDaTabela)
{
    // legenda is the button text with & before the mnemonic letter; largura is the width the
    // layout must give.
    struct Esperado { TBotoesMensagem b; const char* legenda; const char* nome; int largura; };
    const std::vector<Esperado> tabela = {
        {BtSim, "&Sim", "Sim", 75}, {BtNao, "&Não", "Nao", 75}, {BtOk, "&Ok", "Ok", 75},
        {BtCancelar, "&Cancelar", "Cancelar", 75}, {BtAborte, "&Abortar", "Abortar", 75},
        {BtRepetir, "&Repetir", "Repetir", 75}, {BtIgnorar, "&Ignorar", "Ignorar", 75},
        {BtTudo, "&Todos", "Todos", 75}, {BtTudoNao, "T&udo Não", "Tudo_Nao", 75},
        {BtTudoSim, "Tu&do Sim", "Tudo_Sim", 75}, {BtAjuda, "", "Ajuda", 30},
        {BtDesbloqueio, "Desbloquear[F2]", "Desbloquear", 105},
    };
    auto dlg = TMensagens::CreateMSG(nullptr);
    // The mask must yield every button in the table, since each lookup below is asserted non-null.
    dlg->configura(QStringLiteral("Todos os botões"), MsSimples, TMsgBotoes::deBits(0x0FFF));
    int esquerda = 100000, direita = 0;
    for (const auto& e : tabela) {
        SCOPED_TRACE(e.nome);
        QPushButton* b = dlg->botao(e.b);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(e.legenda));
        EXPECT_EQ(b->objectName(), QString::fromUtf8(e.nome));
        EXPECT_EQ(b->width(), e.largura);
        EXPECT_EQ(b->height(), 25);
        // The help button sits apart at the left edge, so it is left out of the centred span.
        if (e.b != BtAjuda) {
            esquerda = std::min(esquerda, b->x());
            direita = std::max(direita, b->x() + b->width());
        }
    }
    EXPECT_EQ(dlg->botao(BtAjuda)->x(), 4);
    // eleven centred buttons: 10 of 75, one of 105, 10 gaps of 4
    EXPECT_EQ(direita - esquerda, 10 * 75 + 105 + 10 * 4);
    // Margins on either side may differ by at most 1 px, allowing for an odd leftover width.
    EXPECT_LE(std::abs(esquerda - (dlg->width() - direita)), 1);
    // Neighbours step by width plus gap: 75 + 4 = 79.
    EXPECT_EQ(dlg->botao(BtSim)->x() + 79, dlg->botao(BtNao)->x());
    EXPECT_EQ(InfoBotao(BtDesbloqueio).resultado, 20);
    EXPECT_EQ(InfoBotao(BtOk).resultado, 0);
}

TEST_F(DialogoTeste, SoAjudaMostraBotaoDeAjudaENenhumCentral)
{
    int vistos = -1;
    QRect geometria;
    quandoAbrir([&](TfrmMensagem* dlg) {
        vistos = int(dlg->findChildren<QPushButton*>().size());
        if (QPushButton* a = dlg->botao(BtAjuda)) geometria = a->geometry();
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    // With help as the only button, Escape still closes and gives MrCancelar; no help callback is
    // installed here.
    EXPECT_EQ(TMensagens::MSG_DLG(QStringLiteral("Só ajuda"), MsInformacao, BtAjuda, 15), MrCancelar);
    EXPECT_EQ(vistos, 1);
    // Only x, width and height are fixed; y is copied from the result, so any vertical position
    // passes.
    EXPECT_EQ(geometria, QRect(4, geometria.y(), 30, 25));

    int contexto = -1;
    // The help callback receives the context number given to MSG_DLG, here 42.
    TMensagens::defineAjuda([&](int c) { contexto = c; });
    quandoAbrir([](TfrmMensagem* dlg) {
        EXPECT_TRUE(dlg->botao(BtAjuda)->isEnabled());
        QTest::mouseClick(dlg->botao(BtAjuda), Qt::LeftButton);
        // Escape follows the help click to end the modal loop.
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    TMensagens::MSG_DLG(QStringLiteral("Com ajuda"), MsInformacao, BtAjuda | BtOk, 42);
    EXPECT_EQ(contexto, 42);
}

TEST_F(DialogoTeste, TamanhoMinimoEAumentoComTextoLongo)
{
    struct Caso { Variante v; QString texto; bool cresce; int minL; int minA; int folgaL; int folgaA; };
    // Mixed breaks: a lone \r after the X run, \r\n after the Y run, then \r between linha 3 and
    // linha 8, giving 1 + 1 + 5 = 7 breaks.
    const QString longo = QString(50, QLatin1Char('X')) + QStringLiteral("\r") + QString(50, QLatin1Char('Y'))
        + QStringLiteral("\r\nlinha 3\rlinha 4\rlinha 5\rlinha 6\rlinha 7\rlinha 8");
    // A short text leaves the dialog at its variant's minimum size; the long text must grow it
    // while keeping fixed margins folgaL and folgaA around the label.
    const std::vector<Caso> casos = {
        {Variante::Orvane, QStringLiteral("Curto"), false, 365, 179, 105, 144},
        {Variante::Orvane, longo, true, 365, 179, 105, 144},
        {Variante::Nidral, QStringLiteral("Curto"), false, 297, 145, 46, 118},
        {Variante::Nidral, longo, true, 297, 145, 46, 118},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.v == Variante::Orvane ? "Orvane" : "Nidral");
        // Configured without exec, so sizes are read straight after configura.
        TfrmMensagem dlg(nullptr, c.v);
        dlg.configura(c.texto, MsAtencao, BtOk);
        if (!c.cresce) {
            EXPECT_EQ(dlg.size(), QSize(c.minL, c.minA));
        } else {
            EXPECT_GT(dlg.width(), c.minL);
            EXPECT_GT(dlg.height(), c.minA);
            EXPECT_EQ(dlg.width(), dlg.rotulo()->width() + c.folgaL);
            EXPECT_EQ(dlg.height(), dlg.rotulo()->height() + c.folgaA);
            // Each \r and \r\n becomes one \n, so eight lines carry seven breaks.
            EXPECT_EQ(dlg.rotulo()->text().count(QLatin1Char('\n')), 7);
        }
    }
}

TEST_F(DialogoTeste, LegendaEIconePorTipo)
{
    struct Caso { TTipoMensagem t; const char* legenda; bool icone; };
    // MsSimples is the only type with no icon and the generic title.
    const std::vector<Caso> casos = {
        {MsAtencao, "Atenção !", true}, {MsErro, "Erro !", true}, {MsInformacao, "Informação !", true},
        {MsConfirmacao, "Confirma !", true}, {MsSimples, "Mensagens", false},
    };
    for (const auto& c : casos) {
        TfrmMensagem o(nullptr, Variante::Orvane);
        o.configura(QStringLiteral("x"), c.t, BtOk);
        EXPECT_EQ(o.windowTitle(), QString::fromUtf8(c.legenda));
        // isHidden rather than isVisible, because the dialog is never shown and isVisible would
        // then be false for every child.
        EXPECT_EQ(!o.findChild<QLabel*>(QStringLiteral("imgTipo"))->isHidden(), c.icone) << c.legenda;
        // The Nidral variant keeps the generic title for every type and creates no unlock button
        // even when BtDesbloqueio is asked for.
        TfrmMensagem n(nullptr, Variante::Nidral);
        n.configura(QStringLiteral("x"), c.t, BtOk | BtDesbloqueio);
        EXPECT_EQ(n.windowTitle(), QStringLiteral("Mensagens"));
        EXPECT_EQ(n.botao(BtDesbloqueio), nullptr);
    }
}

TEST_F(DialogoTeste, DesbloqueioDoSupervisor)
{
    int chamadasDesbloqueio = 0;
    bool libera = true;
    // The callback counts its calls and returns libera, which later steps flip to cover both
    // outcomes.
    TMensagens::defineDesbloqueio([&] { ++chamadasDesbloqueio; return libera; });

    // F2 with the flag: unlocked → true
    quandoAbrir([](TfrmMensagem* dlg) { QTest::keyClick(dlg, Qt::Key_F2); });
    // The second argument enables F2; F2 then runs the unlock callback, whose true answer makes
    // the call return true.
    EXPECT_TRUE(TMensagens::MSG_Conf_Supervisor(QStringLiteral("Limite excedido"), true));
    EXPECT_EQ(chamadasDesbloqueio, 1);

    // F2 without the flag does nothing; Ok closes → false
    quandoAbrir([](TfrmMensagem* dlg) {
        QTest::keyClick(dlg, Qt::Key_F2);
        QTest::mouseClick(dlg->botao(BtOk), Qt::LeftButton);
    });
    EXPECT_FALSE(TMensagens::MSG_Conf_Supervisor(QStringLiteral("Limite excedido"), false));
    // Still 1: without the flag F2 never reaches the callback.
    EXPECT_EQ(chamadasDesbloqueio, 1);

    // refused unlock keeps the dialog open
    libera = false;
    bool aindaAberto = false;
    quandoAbrir([&](TfrmMensagem* dlg) {
        QTest::mouseClick(dlg->botao(BtDesbloqueio), Qt::LeftButton);
        // Read right after the click: a refused unlock leaves the dialog visible, and close() then
        // ends it with false.
        aindaAberto = dlg->isVisible();
        dlg->close();
    });
    EXPECT_FALSE(TMensagens::MSG_Conf_Supervisor(QStringLiteral("Limite excedido"), true));
    EXPECT_TRUE(aindaAberto);
    EXPECT_EQ(chamadasDesbloqueio, 2);

    // no unlock window installed: the button does nothing
    TMensagens::defineDesbloqueio({});
    // With no callback, clicking unlock leaves the dialog open.
    quandoAbrir([&](TfrmMensagem* dlg) {
        QTest::mouseClick(dlg->botao(BtDesbloqueio), Qt::LeftButton);
        aindaAberto = dlg->isVisible();
        dlg->close();
    });
    EXPECT_FALSE(TMensagens::MSG_Conf_Supervisor(QStringLiteral("Limite excedido"), true));
    EXPECT_TRUE(aindaAberto);
}

TEST_F(DialogoTeste, ListaDeOpcoes)
{
    // Each entry is caption=code; the caption labels a radio button and the code is what
    // MSG_ListaOpcoes returns.
    const QStringList linhas = {QStringLiteral("Impressora=I"), QStringLiteral("Video=V"), QStringLiteral("Cancela=C")};
    QStringList legendas;
    QString texto;
    quandoAbrir([&](TfrmMensagem* dlg) {
        texto = dlg->rotulo()->text();
        for (auto* b : dlg->grupoOpcoes()->buttons()) legendas << b->text();
        QTest::keyClick(dlg, Qt::Key_Escape); // ignored by the option list
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    // The second argument preselects an item, so index 1 picks Video and Enter returns V.
    EXPECT_EQ(TMensagens::MSG_ListaOpcoes(linhas, 1), QStringLiteral("V"));
    EXPECT_EQ(texto, QStringLiteral("Opções para Seleção !"));
    EXPECT_EQ(legendas, (QStringList{QStringLiteral("Impressora"), QStringLiteral("Video"), QStringLiteral("Cancela")}));

    quandoAbrir([](TfrmMensagem* dlg) {
        // Group id 2 is Cancela; Alt+O then confirms it.
        dlg->grupoOpcoes()->button(2)->click();
        QTest::keyClick(dlg, Qt::Key_O, Qt::AltModifier);
    });
    EXPECT_EQ(TMensagens::MSG_ListaOpcoes(linhas, 0), QStringLiteral("C"));

    QString erro;
    quandoAbrir([&](TfrmMensagem* dlg) {
        erro = dlg->TextoMensagem() + QLatin1Char('|') + dlg->windowTitle();
        QTest::mouseClick(dlg->botao(BtOk), Qt::LeftButton);
    });
    // An empty list shows an error dialog instead and returns Z once it is dismissed.
    EXPECT_EQ(TMensagens::MSG_ListaOpcoes({}, 0), QStringLiteral("Z"));
    EXPECT_EQ(erro, QStringLiteral("Lista de Opções sem Itens !|Erro !"));
}

// ---------------------------------------------------------------------------

TEST(MensagensRoteiro, RespostasEnfileiradasOuPadraoERegistro)
{
    // While roteiro lives, calls are answered from the queue or by a default, and each is logged.
    TRoteiroMensagens roteiro;
    TMensagens::enfileiraResposta(MrNao);
    EXPECT_FALSE(TMensagens::MSG_Conf_Geral(QStringLiteral("Apagar?")));
    EXPECT_TRUE(TMensagens::MSG_Conf_Geral(QStringLiteral("De novo?")));          // default Sim
    // Without a queued answer the default button decides: Ok/Cancelar yields MrCancelar, as Ok did
    // in the windowed table, and Abortar/Repetir yields MrRepetir.
    EXPECT_EQ(TMensagens::MSG_DLG(QStringLiteral("x"), MsErro, BtOk | BtCancelar), MrCancelar);
    EXPECT_EQ(TMensagens::MSG_DLG(QStringLiteral("x"), MsErro, TMsgBotoes{BtAborte, BtRepetir}), MrRepetir);
    TMensagens::enfileiraOpcao(QStringLiteral("C"));
    // A queued option code is returned as is; the next call, with nothing queued, falls back to
    // the item at index 0, V.
    EXPECT_EQ(TMensagens::MSG_ListaOpcoes({QStringLiteral("Video=V"), QStringLiteral("Cancela=C")}, 0), QStringLiteral("C"));
    EXPECT_EQ(TMensagens::MSG_ListaOpcoes({QStringLiteral("Video=V"), QStringLiteral("Cancela=C")}, 0), QStringLiteral("V"));
    EXPECT_EQ(TMensagens::MSG_ListaOpcoes({}, 0), QStringLiteral("Z"));
    TMensagens::MSG_Atencao(QStringLiteral("Cuidado"));

    const auto& c = TMensagens::chamadas();
    // One entry per call, in order; entry 6 is the error message the empty list reports.
    ASSERT_EQ(c.size(), 8);
    EXPECT_EQ(c[0].texto, QStringLiteral("Apagar?"));
    EXPECT_EQ(c[0].tipo, MsConfirmacao);
    EXPECT_TRUE(c[0].botoes == (BtSim | BtNao));
    EXPECT_EQ(c[0].resultado, MrNao);
    EXPECT_EQ(c[6].tipo, MsErro);
    EXPECT_EQ(c[6].texto, QStringLiteral("Lista de Opções sem Itens !"));
    EXPECT_EQ(c[7].tipo, MsAtencao);
    // Every queued response was used.
    EXPECT_EQ(TMensagens::respostasPendentes(), 0);
}

TEST(MensagensRoteiro, SupervisorRespondidoPeloDesbloqueio)
{
    TRoteiroMensagens roteiro;
    bool libera = false;
    // A queued MrDesbloqueio is resolved through the unlock callback, so the answer follows
    // libera.
    TMensagens::defineDesbloqueio([&] { return libera; });
    TMensagens::enfileiraResposta(MrDesbloqueio);
    EXPECT_FALSE(TMensagens::MSG_Conf_Supervisor(QStringLiteral("x"), true));
    libera = true;
    TMensagens::enfileiraResposta(MrDesbloqueio);
    EXPECT_TRUE(TMensagens::MSG_Conf_Supervisor(QStringLiteral("x"), true));
    EXPECT_FALSE(TMensagens::MSG_Conf_Supervisor(QStringLiteral("x"), true)); // default: Ok
    // This test has no fixture TearDown, so it clears the callback itself.
    TMensagens::defineDesbloqueio({});
}

TEST(MensagensRoteiro, LoteEscreveNoTerminalComQuebras)
{
    // In Lote mode messages are written to standard error instead of opening a dialog.
    TRoteiroMensagens roteiro(TMensagens::Modo::Lote);
    testing::internal::CaptureStderr();
    TMensagens::MSG_Erro(QStringLiteral("Primeira\rSegunda"));
    const std::string saida = testing::internal::GetCapturedStderr();
    EXPECT_NE(saida.find("Erro !"), std::string::npos);
    // The \r in the text comes out as \n, and no \r reaches the output.
    EXPECT_NE(saida.find("Primeira\nSegunda"), std::string::npos);
    EXPECT_EQ(saida.find('\r'), std::string::npos);
    // Terminal output is still logged in chamadas().
    ASSERT_EQ(TMensagens::chamadas().size(), 1);
}
