#pragma once

#include <QString>
#include <functional>

class QWidget;
class TDM_Cupom;

// Pictures of the order window (both item list layouts, each window state) and of its
// dialogs, on the demo head office's data. salva shows and saves one window under a
// name; returns the number of pictures that failed.
int CapturaTelasPedido(TDM_Cupom& dm, const std::function<bool(QWidget*, const QString&)>& salva);
