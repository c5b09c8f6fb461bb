#pragma once

#include <QString>

class QWidget;
class TDM_Cupom;

// City search ("Cidades"): true with the chosen city and its state, false when the
// user cancelled or the list had no row to choose.
bool PesquisaCidade(QWidget* pai, TDM_Cupom& dm, QString* cidade, QString* uf);

// Customer search ("Clientes"): the chosen customer's code, empty when cancelled.
QString PesquisaCliente(QWidget* pai, TDM_Cupom& dm);
