/*
 * Decides from a field's type whether its QVariant counts as filled in; the CampoRef overload
 * takes the type and current value from the reference and applies the same rules.
 */
#include "regrasvalida.h"

#include <QDate>
#include <QDateTime>

namespace {

bool dataZero(const QDate& d)
{
    // the zero date of the old programs is 30/12/1899
    return !d.isValid() || d == QDate(1899, 12, 30);
}

} // namespace

bool CampoTemValor(TipoCampo tipo, const QVariant& valor)
{
    switch (tipo) {
    case TipoCampo::Texto:
    case TipoCampo::Memo:
    case TipoCampo::Flutuante:
        return !valor.isNull() && !valor.toString().isEmpty();
    case TipoCampo::Inteiro:
    case TipoCampo::InteiroGrande:
        // Negative numbers count as empty as well as zero, so -3 gives false.
        return !valor.isNull() && valor.toLongLong() > 0;
    case TipoCampo::Moeda:
        return !valor.isNull() && valor.toDouble() > 0;
    case TipoCampo::Data:
        return !valor.isNull() && !dataZero(valor.toDate());
    case TipoCampo::DataHora:
        return !valor.isNull() && valor.toDateTime().isValid() && !dataZero(valor.toDateTime().date());
    case TipoCampo::Hora:
    case TipoCampo::Booleano:
        break;
    }
    // Hora and Booleano break out of the switch to here, so a null time or a false flag still
    // counts as a value.
    return true;
}

bool CampoTemValor(const CampoRef& campo)
{
    return CampoTemValor(campo.campo().tipo, campo.value());
}
