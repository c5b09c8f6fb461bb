#pragma once

#include <QString>

class TDM_Cupom;

// Customer check: admits a customer to the order whose header is the current row
// of dm.VEN_PEDIDOC (the caller has it in edit or insert). On success the header
// holds the customer's data (name, document, address, delivery and billing
// addresses, carrier) and *admitido the customer's code. On failure the message
// has been shown through TMensagens (or the user declined the inactive-customer
// question) and the header is exactly as it was, CODIGO included.
bool ChecaCliente(TDM_Cupom& dm, const QString& codigo, QString* admitido = nullptr);

// The pair (city, state) is a row of CAD_CIDADES.
bool CidadeCadastrada(TDM_Cupom& dm, const QString& cidade, const QString& uf);
