#pragma once

class QWidget;
class TDM_Cupom;

// Customer choice ("Cliente") shown when an order is started: code or name, then
// the customer check. True when the check admitted a customer (the header's
// CODIGO is set); false when the user cancelled.
bool EscolheCliente(QWidget* pai, TDM_Cupom& dm);

// Customer data of an order for the walk-in customer ("Dados do Cliente"): edits the
// customer columns of the order header. True = "OK" (what was typed stays); false =
// "Cancelar" confirmed (name, city, state and CNPJ/CPF taken back from the register).
bool EditaDadosCliente(QWidget* pai, TDM_Cupom& dm);
