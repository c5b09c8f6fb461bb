#pragma once

#include <QString>
#include <functional>

class DataSet;
class TDM_Cupom;

// Field rules of the order header (dm.VEN_PEDIDOC), run whenever a field is set while
// the header is being edited or inserted: operation, company, price table, carrier,
// representative and payment condition copy what goes with the code from their tables.
// An unknown code is refused with its message (the field keeps its value); an empty code
// clears what goes with it. aoMudarDestinacao runs after a new operation was taken, with
// its description.
void InstalaRegrasCabecalho(TDM_Cupom& dm, std::function<void(DataSet& cabecalho, const QString& descricao)> aoMudarDestinacao);
void RemoveRegrasCabecalho(TDM_Cupom& dm);
