#pragma once

// Small text rules of the loaders.

#include <QDate>
#include <QString>

namespace nidral {

// The ASCII digits of a text, in order.
QString soDigitos(const QString& s);
// A CNPJ with letters as "XX.XXX.XXX/XXXX-99"; otherwise digits only: more
// than 13 digits as "99.999.999/9999-99", 11 or fewer as "999.999.999-99",
// 12 or 13 left bare. Every CNPJ/CPF stored or searched goes through it.
QString mascaraCnpj(const QString& documento);
// Left-padded with zeros to 8 digits and shown "99.999-999".
QString mascaraCep(const QString& cep);
// Saturday and Sunday move to the following Monday.
QDate proximoDiaUtil(const QDate& d);
// Left-pads with zeros to a width; longer texts stay whole.
QString zerosEsquerda(const QString& texto, int largura);
// Credit flag of a PIS/COFINS CST: "C" for 50–56, 60–67, 70, 73, 75, 98, 99;
// "N" for 71, 72, 74; empty otherwise.
QString classeCSTPisCofins(const QString& cst);
// CSOSN conversion of the item matching: "201", "202", "203" -> "500";
// "101", "102" -> "900"; anything else unchanged.
QString converteCSOSN(const QString& csosn);
// "SEM GTIN" (any case, blanks around) and empty mean no barcode.
QString codigoBarras(const QString& cEAN);

} // namespace nidral
