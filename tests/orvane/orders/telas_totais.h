#pragma once

#include <QString>
#include <functional>

class QWidget;
class TDM_Cupom;

// Pictures of the totals window and its dialogs (numbers 60-69) on an order of the demo
// head office's data; returns the number of pictures that failed.
int CapturaTelasTotais(TDM_Cupom& dm, const std::function<bool(QWidget*, const QString&)>& salva);
