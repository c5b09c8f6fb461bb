// The main screen's printed forms offscreen: the DANFE of the loaded note in
// the print preview, before and after the note is posted; the DACTE asked for
// an NF-e says there is no CT-e.

#include "janelasteste.h"
#include "dataset.h"
#include "frmnidral.h"
#include "mensagens.h"
#include "nucleo_nidral.h"
#include "retaguarda_teste.h"
#include "variante.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <gtest/gtest.h>

using namespace nidral;
using apoio::esperaAte;
using apoio::quandoModal;

namespace {

// The sample note's file name; r.copia copies it into the back office as diesel.xml, and the file
// dialog later selects that copy.
const char* kDiesel = "Unimake__Uninfe__41180526972743000117550010001220221814026295-procNFe.xml";

// The preview the action opens, with its pages laid out; closed afterwards.
int paginasDaPrevia(TfrmNidral& janela, QAction* acao)
{
    // Previews left over from an earlier call are deleted first. Without this, the findChild below
    // could return a stale dialog instead of the one this trigger opens.
    for (QPrintPreviewDialog* antiga : janela.findChildren<QPrintPreviewDialog*>())
        delete antiga;
    acao->trigger();
    QPrintPreviewDialog* previa = nullptr;
    // The function returns -1 if no preview appears within esperaAte's wait, if the preview widget
    // is missing, or if no page gets laid out. Callers expect 1, so each of these failures shows
    // up as a mismatch.
    if (!esperaAte([&] { return (previa = janela.findChild<QPrintPreviewDialog*>()) != nullptr; }))
        return -1;
    auto* folhas = previa->findChild<QPrintPreviewWidget*>();
    int paginas = -1;
    // pageCount is polled because pages can still be laid out after the dialog is found.
    if (folhas && esperaAte([&] { return folhas->pageCount() > 0; }))
        paginas = folhas->pageCount();
    // The preview is only closed here, not deleted; the loop at the top of the next call removes
    // it.
    previa->close();
    return paginas;
}

} // namespace

TEST(TelaFormulario, DanfeAntesEDepoisDeLancar)
{
    defineVarianteProcesso(Variante::Nidral);
    teste::Retaguarda r{true};
    TfrmNidral janela(r.dm(), true);
    janela.log().MaxAltura = 100000;
    janela.show();
    ASSERT_TRUE(esperaAte([&] { return janela.nucleo().ativado(); }));
    auto* danfe = janela.findChild<QAction*>(QStringLiteral("acVisualizarDanfe"));
    auto* dacte = janela.findChild<QAction*>(QStringLiteral("acVisualizarDacte"));
    auto* botao = janela.findChild<QAction*>(QStringLiteral("acVisualizarDocumento"));
    ASSERT_TRUE(danfe && dacte && botao);

    // Nothing loaded: said, no preview.
    TMensagens::defineModo(TMensagens::Modo::Roteiro);
    // This clears the recorded calls so that last() below is the message from this trigger alone.
    TMensagens::limpaRoteiro();
    danfe->trigger();
    ASSERT_FALSE(TMensagens::chamadas().isEmpty());
    EXPECT_EQ(TMensagens::chamadas().last().texto, QStringLiteral("Nenhuma NF-e carregada"));
    EXPECT_EQ(janela.findChild<QPrintPreviewDialog*>(), nullptr);

    const QString arquivo = r.copia(QString::fromLatin1(kDiesel), QStringLiteral("diesel.xml"));
    // The handler is registered before CarregaXML fires because the file dialog is modal and
    // blocks the trigger. It picks the copied file and accepts.
    quandoModal([&](QWidget* m) {
        auto* d = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(d, nullptr);
        d->selectFile(arquivo);
        static_cast<QDialog*>(d)->accept();
    });
    QAction* importar = janela.comando(Comando::Importar);
    janela.comando(Comando::CarregaXML)->trigger();
    // Importar becoming enabled is the sign that the note finished loading. On timeout the log is
    // printed with the failure.
    ASSERT_TRUE(esperaAte([&] { return importar->isEnabled(); })) << janela.log().LtLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(paginasDaPrevia(janela, danfe), 1);
    EXPECT_EQ(paginasDaPrevia(janela, botao), 1);
    TMensagens::limpaRoteiro();
    dacte->trigger();
    ASSERT_FALSE(TMensagens::chamadas().isEmpty());
    EXPECT_EQ(TMensagens::chamadas().last().texto, QStringLiteral("Nenhum CT-e carregado"));

    // Posted, the screen is emptied but the document's form is still there.
    QComboBox* empresa = janela.caixaEmpresa();
    const int i = empresa->findData(QStringLiteral("0001"));
    ASSERT_GE(i, 0);
    empresa->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices. So it is
    // emitted by hand for the window to take the company.
    Q_EMIT empresa->activated(i);
    janela.findChild<QAction*>(QStringLiteral("acComoUltimaVez"))->trigger();
    // This is the one queued answer for the confirmation that importing asks for.
    TMensagens::enfileiraResposta(MrSim);
    importar->trigger();
    ASSERT_TRUE(janela.log().LtLog().join(QLatin1Char('\n')).contains(QStringLiteral("Documento NF-e Importado")))
        << janela.log().LtLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(paginasDaPrevia(janela, danfe), 1);
    TMensagens::limpaRoteiro();
}
