#pragma once

// Reports on screen and paper: the print preview (a window of its own, closed
// independently), printing through the print dialog, and the order print with
// its choice "Impressora", "Video", "Cancela".

#include <QString>
#include <functional>

class QPrintPreviewDialog;
class QWidget;
class TDM_Cupom;
struct RelatorioPreparado;

// Runs one step of a window that reads data or lays out a report: a report or
// database failure is shown and gives false.
bool ExecutaMostrandoFalhas(const std::function<void()>& passo);

// Opens the preview of a prepared report (freed when closed) and returns it.
QPrintPreviewDialog* MostraPrevia(const RelatorioPreparado& relatorio, QWidget* parent);
// The print dialog, then the pages; false when cancelled.
bool ImprimeRelatorio(const RelatorioPreparado& relatorio, QWidget* parent);

// Prints one order with the company's print script after the choice among
// "Impressora=I", "Video=V", "Cancela=C"; the variable (P_PEDIDO or P_FATURA)
// holds the order number for the run. Errors are shown, never raised.
void ImprimePedido(TDM_Cupom& dm, const QString& numero, QWidget* parent,
                   const QString& variavel = QStringLiteral("P_PEDIDO"));

// The order window's print command.
void RegistraImpressaoPedido();
