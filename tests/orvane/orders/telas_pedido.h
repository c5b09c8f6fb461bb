#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QWidget;
class TDM_Cupom;

// Pictures of the order window (both item list layouts, each window state) and of its
// dialogs, on the demo head office's data. salva shows and saves one window under a
// name; returns the number of pictures that failed.
int CapturaTelasPedido(TDM_Cupom& dm, const std::function<bool(QWidget*, const QString&)>& salva);

// The first column of every row of a query on the head office's data.
QStringList ValoresTelas(TDM_Cupom& dm, const QString& sql, const QVariantList& p = {});
// Customers of the company's state whose city is registered, and the first three
// items with barcodes: what an order of the pictures is made of.
QStringList ClientesTelas(TDM_Cupom& dm);
QStringList BarrasTelas(TDM_Cupom& dm);
