// The windows' error boundary: an exception leaving the handling of an event is
// shown through TMensagens and the program goes on.
#include "aplicacaojanela.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "relatorerro.h"
#include "mensagens.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Keeps only the error-type calls recorded by TMensagens and returns their texts in the order
// shown, so each test compares exactly which errors reached the user.
QStringList erros()
{
    QStringList r;
    for (const TChamadaMensagem& c : TMensagens::chamadas())
        if (c.tipo == MsErro) r << c.texto;
    return r;
}

} // namespace

TEST(FronteiraDeErros, ProgramaUsaAAplicacaoComAFronteira)
{
    // The other tests depend on the running application object being this type, since the clicks
    // and queued calls below are dispatched through it.
    ASSERT_NE(qobject_cast<AplicacaoQuor*>(QCoreApplication::instance()), nullptr);
}

TEST(FronteiraDeErros, ExcecaoDeUmCliqueViraMensagemEOProgramaSegue)
{
    TRoteiroMensagens roteiro;
    // Unsaved work in another window survives the failure.
    QLineEdit outraJanela;
    outraJanela.setText(QStringLiteral("pedido em digitação"));
    outraJanela.show();

    QPushButton botao(QStringLiteral("Gravar"));
    int cliques = 0;
    // Each click builds a fresh dataset whose change handler throws, so the exception leaves this
    // slot while the click is still being delivered.
    QObject::connect(&botao, &QPushButton::clicked, [&] {
        ++cliques;
        DataSet ds;
        ds.addField(QStringLiteral("QUANTIDADE"), TipoCampo::Inteiro);
        ds.setOnChange(QStringLiteral("QUANTIDADE"), [](DataSet&, const QString&) {
            throw std::invalid_argument("Quantidade inválida");
        });
        ds.open();
        ds.append();
        ds.setValue(QStringLiteral("QUANTIDADE"), 3);   // the reaction raises here
    });
    botao.show();

    // Two clicks: the second one firing and producing its own message shows the first exception
    // did not stop event handling.
    QTest::mouseClick(&botao, Qt::LeftButton);
    QTest::mouseClick(&botao, Qt::LeftButton);
    EXPECT_EQ(cliques, 2);
    EXPECT_EQ(erros(), (QStringList{QStringLiteral("Quantidade inválida"), QStringLiteral("Quantidade inválida")}));
    EXPECT_EQ(outraJanela.text(), QStringLiteral("pedido em digitação"));
}

TEST(FronteiraDeErros, ChamadaEnfileiradaETemporizadorTambem)
{
    TRoteiroMensagens roteiro;
    bool depois = false;
    // A zero-delay timer and two queued calls run in posting order; the thrown int carries no text
    // and is shown as the generic "Erro inesperado.", and the last call only sets depois as a
    // sentinel.
    QTimer::singleShot(0, qApp, [] { throw ErroDataSet(QStringLiteral("O registro não existe mais")); });
    QMetaObject::invokeMethod(qApp, [] { throw 42; }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(qApp, [&] { depois = true; }, Qt::QueuedConnection);
    // Waits at most 1000 rounds of 10 ms, stopping as soon as the sentinel call has run.
    for (int i = 0; i < 1000 && !depois; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(depois);
    EXPECT_EQ(erros(), (QStringList{QStringLiteral("O registro não existe mais"), QStringLiteral("Erro inesperado.")}));
}

TEST(FronteiraDeErros, ExecutaProtegidoMostraERetornaFalso)
{
    TRoteiroMensagens roteiro;
    // executaProtegido returns true when the call completes and false after showing the
    // exception's text.
    EXPECT_TRUE(executaProtegido([] {}));
    EXPECT_FALSE(executaProtegido([] { throw std::runtime_error("falhou"); }));
    EXPECT_EQ(erros(), QStringList{QStringLiteral("falhou")});
}

TEST(FronteiraDeErros, ValorRecusadoNaGradeViraMensagem)
{
    TRoteiroMensagens roteiro;
    // Routes relataErro to TMensagens so the grid's refusal becomes a message; it is reset to
    // empty below so later tests are not affected.
    InstalaRelatorMensagens();
    DataSet ds;
    ds.addField(QStringLiteral("QUANTIDADE"), TipoCampo::Inteiro);
    ds.open();
    ds.append();
    ds.setValue(QStringLiteral("QUANTIDADE"), 2);
    ds.post();
    DataSetModel modelo(&ds);
    // "12a" is not an integer: setData refuses it, exactly one error is shown, and the posted
    // value 2 is kept.
    EXPECT_FALSE(modelo.setData(modelo.index(0, 0), QStringLiteral("12a")));
    defineRelatorErro({});
    EXPECT_EQ(erros().size(), 1);
    EXPECT_EQ(ds.asInteger(QStringLiteral("QUANTIDADE")), 2);
}
