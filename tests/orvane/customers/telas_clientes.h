#pragma once

#include <QString>
#include <functional>

class QWidget;
class TDM_Cupom;

// Pictures of the customer windows on the demo data: customer choice, customer data,
// cities register (list and record), customer search and city search. Returns the
// number of pictures that failed.
int CapturaTelasClientes(TDM_Cupom& dm, const std::function<bool(QWidget*, const QString&)>& salva);
