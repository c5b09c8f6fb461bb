#pragma once

#include <QString>

class DataSet;

// Lots of an order (VEN_PEDIDOD rows): lot, payment terms and note.

// "Informe o Lote e a Condição de Pagamento !"
extern const char* const MsgLoteIncompleto;

// The next sequence of the order's lots: the highest stored one plus 1, two digits.
QString ProximaSequenciaLote(const DataSet& lotes);

// Appends and stores a lot of the order the data set follows. Throws ErroDataSet (with
// MsgLoteIncompleto when the lot or the payment terms are empty).
void AdicionaLote(DataSet& lotes, const QString& lote, const QString& condicao, const QString& observacao);
