#pragma once

// The order print with its choice "Impressora", "Video", "Cancela"; the
// preview and printing themselves are the shared ones (previarelatorio.h).

#include "previarelatorio.h"

#include <QString>
#include <functional>

class QWidget;
class TDM_Cupom;

// Prints one order with the company's print script after the choice among
// "Impressora=I", "Video=V", "Cancela=C"; the variable (P_PEDIDO or P_FATURA)
// holds the order number for the run. Errors are shown, never raised.
void ImprimePedido(TDM_Cupom& dm, const QString& numero, QWidget* parent,
                   const QString& variavel = QStringLiteral("P_PEDIDO"));

// The order window's print command.
void RegistraImpressaoPedido();
