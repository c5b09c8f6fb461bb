#pragma once

#include <functional>

class QString;
class QWidget;
class TDM_Cupom;

// Pictures of the item window (one by one and with sizes), the size/colour entry and the
// product query (details panel, grouping), numbered 41 on, on the demo head office's data
// with one product in a size grid added. Returns the number of pictures that failed.
int CapturaTelasItem(TDM_Cupom& dm, const std::function<bool(QWidget*, const QString&)>& salva);
