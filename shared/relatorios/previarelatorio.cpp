/*
 * Shows and prints prepared reports through Qt's print preview and print dialogs, drawing the
 * pages with relatorios::desenhaPaginas. Both paths go through desenha, which turns a report error
 * into a message box rather than letting it escape a Qt signal handler. ExecutaMostrandoFalhas
 * does the same for a caller's step, for report and data-set errors alike.
 */
#include "previarelatorio.h"

#include "dataset.h"
#include "mensagens.h"
#include "motorrelatorio.h"
#include "relatoriopreparado.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

void desenha(const RelatorioPreparado& r, QPrinter* impressora)
{
    try {
        relatorios::desenhaPaginas(r.html, *impressora, r.paisagem, r.titulo);
    } catch (const ErroRelatorio& e) {
        TMensagens::MSG_Erro(e.texto());
    }
}

} // namespace

bool ExecutaMostrandoFalhas(const std::function<void()>& passo)
{
    try {
        passo();
        return true;
    } catch (const ErroRelatorio& e) {
        TMensagens::MSG_Erro(e.texto());
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
    }
    return false;
}

QPrintPreviewDialog* MostraPrevia(const RelatorioPreparado& relatorio, QWidget* parent, bool comoPdf)
{
    auto* previa = new QPrintPreviewDialog(parent);
    if (comoPdf)
        relatorios::paginaComoPdf(*previa->printer());
    // The window is not modal and is freed when closed, so the returned pointer is not valid after
    // that.
    previa->setAttribute(Qt::WA_DeleteOnClose);
    previa->setWindowTitle(QStringLiteral("Visualização - %1").arg(relatorio.titulo));
    previa->printer()->setPageOrientation(relatorio.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The lambda keeps its own copy because the preview outlives this call and asks for the pages
    // again whenever it redraws.
    const RelatorioPreparado copia = relatorio;
    QObject::connect(previa, &QPrintPreviewDialog::paintRequested, previa, [copia](QPrinter* p) { desenha(copia, p); });
    previa->resize(900, 700);
    previa->setModal(false);
    previa->show();
    return previa;
}

bool ImprimeRelatorio(const RelatorioPreparado& relatorio, QWidget* parent)
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(relatorio.titulo);
    impressora.setPageOrientation(relatorio.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialogo(&impressora, parent);
    // A cancelled dialog draws nothing and gives false; a drawing error still gives true, after
    // its message has been shown.
    if (dialogo.exec() != QDialog::Accepted) return false;
    desenha(relatorio, &impressora);
    return true;
}
