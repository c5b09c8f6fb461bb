#pragma once

#include <QString>
#include <functional>

class QWidget;
class TDM_Cupom;

// Pictures of the customer register (list and each page of the record), the credit
// position and the product query on the demo data. Returns the number of pictures that
// failed.
int CapturaTelasCadastroClientes(TDM_Cupom& dm, const std::function<bool(QWidget*, const QString&)>& salva);
