#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

class TDM_Cupom;

// Customer rules used by the customer choice, the customer data window and the
// customer search, apart from their windows.

// A customer offered by the choice list: company name, code, CNPJ/CPF and city.
struct ClienteEscolha {
    QString codigo;
    QString razaoSocial;
    QString cgc;
    QString cidade;
};

// The customers offered by the choice (CAD_DESTINAT, by name). With at most one
// representative in the database only the logged-in representative's customers.
// Throws ErroDataSet.
QList<ClienteEscolha> ListaClientesEscolha(TDM_Cupom& dm);

// RAZAO_SOCIAL of a customer code; empty when there is no such customer.
// Throws ErroDataSet.
QString RazaoSocialCliente(TDM_Cupom& dm, const QString& codigo);

// A code chosen in the list goes into the code field only when it is numeric from
// its second character on.
bool CodigoEscolhivel(const QString& codigo);

// A code as typed, zero-filled on the left to the code width (4) when it is all digits.
QString CompletaCodigoCliente(const QString& codigo);

// Takes back the customer's name, city, state and CNPJ/CPF from CAD_DESTINAT into
// the order header (current row of dm.VEN_PEDIDOC, in edit or insert); the other
// columns keep what was typed. False, after the message, on failure.
bool RestauraDadosCliente(TDM_Cupom& dm);

// Listing statement of the customer search and its bound values: customers, suppliers
// and others by name; on an installation with a single representative only the
// logged-in representative's customers.
QString ComandoPesquisaClientes(QVariantList* parametros);

// Listing statement of the city search.
QString ComandoPesquisaCidades();
