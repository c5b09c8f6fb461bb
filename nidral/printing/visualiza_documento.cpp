/*
 * Builds the main window's actions that preview the printed form of the loaded document or save it
 * as a PDF. Every action goes through formulario, which picks the NF-e or the CT-e, copies any
 * missing templates into the program folder and prepares the report, turning form and report
 * errors into messages. The preview hands the prepared report to MostraPrevia. Saving asks for a
 * file name and writes the report's HTML as a PDF. The lambdas hold the core by reference, so it
 * must outlive the window's actions.
 */
#include "visualiza_documento.h"

#include "aplicacao.h"
#include "formulario_fiscal.h"
#include "mensagens.h"
#include "motorrelatorio.h"
#include "nucleo_nidral.h"
#include "previarelatorio.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QToolBar>

#include <optional>

namespace nidral {

namespace {

// The form of the loaded document; a message and nothing when there is none.
std::optional<RelatorioPreparado> formulario(NucleoNidral& nucleo, std::optional<bool> danfe)
{
    const bool temNFe = nucleo.documentoNFe() != nullptr;
    const bool temCTe = nucleo.documentoCTe() != nullptr;
    // With no explicit choice, the DANFE is wanted whenever an NF-e is loaded, else the DACTE;
    // e.g. saving with only a CT-e loaded gives querDanfe false.
    const bool querDanfe = danfe.value_or(temNFe);
    if (querDanfe ? !temNFe : !temCTe) {
        TMensagens::MSG_Informacao(querDanfe ? QStringLiteral("Nenhuma NF-e carregada") : QStringLiteral("Nenhum CT-e carregado"));
        return std::nullopt;
    }
    std::optional<RelatorioPreparado> r;
    try {
        const QString pasta = DiretorioAplicacao();
        // Templates are copied before preparing so that a first run finds them; the copied list
        // and error are ignored, so a failed copy surfaces only as the preparation's
        // ErroRelatorio.
        instalaModelosFiscais(pasta);
        r = querDanfe ? preparaDanfe(*nucleo.documentoNFe(), pasta) : preparaDacte(*nucleo.documentoCTe(), pasta);
    } catch (const ErroFormulario& e) {
        TMensagens::MSG_Atencao(e.texto());
    } catch (const ErroRelatorio& e) {
        TMensagens::MSG_Erro(e.texto());
    }
    return r;
}

void salvaPdf(NucleoNidral& nucleo, QWidget* parent)
{
    const std::optional<RelatorioPreparado> r = formulario(nucleo, std::nullopt);
    if (!r)
        return;
    QFileDialog dlg(parent, QStringLiteral("Salvar %1 em PDF").arg(r->nome));
    dlg.setObjectName(QStringLiteral("dlgSalvarPdfDocumento"));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("pdf"));
    dlg.setNameFilter(QStringLiteral("Arquivos PDF (*.pdf)"));
    // The suggested name joins the form name and the loaded file's base name, e.g. a loaded
    // "nota123.xml" gives "<nome>-nota123.pdf".
    dlg.selectFile(r->nome + QLatin1Char('-') + QFileInfo(nucleo.arquivo()).completeBaseName() + QStringLiteral(".pdf"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    // The PDF keeps the prepared report's orientation and title, and the write runs inside
    // ExecutaMostrandoFalhas.
    ExecutaMostrandoFalhas([&] { relatorios::gravaPdf(r->html, dlg.selectedFiles().constFirst(), r->paisagem, r->titulo); });
}

} // namespace

QPrintPreviewDialog* visualizaDocumento(NucleoNidral& nucleo, bool danfe, QWidget* parent)
{
    const std::optional<RelatorioPreparado> r = formulario(nucleo, danfe);
    // On nullptr, formulario has already shown the reason.
    return r ? MostraPrevia(*r, parent, true) : nullptr;
}

void montaVisualizacaoDocumento(QWidget& janela, QMenu& menu, QToolBar& barra, NucleoNidral& nucleo)
{
    auto* danfe = new QAction(QStringLiteral("Visualizar DANFE"), &janela);
    danfe->setObjectName(QStringLiteral("acVisualizarDanfe"));
    auto* dacte = new QAction(QStringLiteral("Visualizar DACTE"), &janela);
    dacte->setObjectName(QStringLiteral("acVisualizarDacte"));
    auto* pdf = new QAction(QStringLiteral("Salvar DANFE/DACTE em PDF..."), &janela);
    pdf->setObjectName(QStringLiteral("acSalvarPdfDocumento"));
    auto* botao = new QAction(QStringLiteral("DANFE / DACTE"), &janela);
    botao->setObjectName(QStringLiteral("acVisualizarDocumento"));
    botao->setToolTip(QStringLiteral("Visualiza o DANFE da NF-e ou o DACTE do CT-e carregado"));
    QWidget* pai = &janela;
    // Each connection uses the window as its context, so it is dropped when the window is
    // destroyed.
    QObject::connect(danfe, &QAction::triggered, pai, [&nucleo, pai] { visualizaDocumento(nucleo, true, pai); });
    QObject::connect(dacte, &QAction::triggered, pai, [&nucleo, pai] { visualizaDocumento(nucleo, false, pai); });
    QObject::connect(botao, &QAction::triggered, pai, [&nucleo, pai] {
        // The button shows the DACTE only when a CT-e is loaded; otherwise it asks for the DANFE,
        // which reports "Nenhuma NF-e carregada" when nothing is loaded.
        visualizaDocumento(nucleo, nucleo.documentoCTe() == nullptr, pai);
    });
    QObject::connect(pdf, &QAction::triggered, pai, [&nucleo, pai] { salvaPdf(nucleo, pai); });
    menu.addSeparator();
    menu.addAction(danfe);
    menu.addAction(dacte);
    menu.addAction(pdf);
    barra.addAction(botao);
}

} // namespace nidral
