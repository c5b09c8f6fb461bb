#pragma once

// Reports on screen and paper, for any program: the print preview (a window
// of its own, closed independently) and printing through the print dialog.

#include <QString>
#include <functional>

class QPrintPreviewDialog;
class QWidget;
struct RelatorioPreparado;

// Runs one step of a window that reads data or lays out a report: a report or
// database failure is shown and gives false.
bool ExecutaMostrandoFalhas(const std::function<void()>& passo);

// Opens the preview of a prepared report (freed when closed) and returns it.
// comoPdf lays the pages out on the PDF files' page (relatorios::paginaComoPdf),
// for a report whose pages were split for it.
QPrintPreviewDialog* MostraPrevia(const RelatorioPreparado& relatorio, QWidget* parent, bool comoPdf = false);
// The print dialog, then the pages; false when cancelled.
bool ImprimeRelatorio(const RelatorioPreparado& relatorio, QWidget* parent);
