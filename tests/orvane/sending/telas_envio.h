#pragma once

#include <QString>
#include <functional>

class QWidget;
class TDM_Cupom;

// Pictures of the sending screen's two pages, "Vendas por Representante" and
// the print previews of an order and of a period report, over closed orders
// inserted for the purpose. salva shows and saves one window under a name;
// returns the number of pictures that failed.
int CapturaTelasEnvio(TDM_Cupom& dm, const std::function<bool(QWidget*, const QString&)>& salva);
