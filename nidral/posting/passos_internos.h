#pragma once

// The pieces the note step calls for each item and for the payment, and
// the column access of the steps by physical column name.

#include <QString>
#include <QVariant>

class DataSet;
class QDate;
class TClasseBase;

namespace nidral {

class ContextoLancamento;

// A column of a model record by its physical name ("Codigo da Conta").
void defineCampo(TClasseBase& registro, const char* fisico, const QVariant& valor);
QVariant valorCampo(const TClasseBase& registro, const char* fisico);

// An item row that moves stock: the note's operation is not "A", it has an
// item code and its kind is none of "C", "D", "G", "H", "I".
bool moveEstoque(ContextoLancamento& c, DataSet& ei);
// The month record and the piece balance of the current item row of the
// note for a company; movimento 'E' adds, 'S' subtracts.
void movimentaEstoque(ContextoLancamento& c, DataSet& ei, char movimento, const QString& empresa);

// The cash/bank movement of the note's cash row (NotaECV).
void movimentoCaixa(ContextoLancamento& c);
// The payable titles of the note's installments (NotaECP).
void titulosPagar(ContextoLancamento& c);

// NCM and CEST complements, then the item data and barcodes, from the
// document's items.
void complementosItens(ContextoLancamento& c);

// Whether a stored price-history record gives way to this note's purchase:
// it is the note's own, or the entry is later, or on the same day the
// document number is not smaller.
bool cotacaoSubstitui(const TClasseBase& guardada, const QString& lancamento, const QDate& entrada, const QString& documento);

} // namespace nidral
