#pragma once

// "Vendas por Representante": the three list reports over a period of
// inclusion dates, without windows.

#include <QDate>
#include <QString>
#include <QVariantList>

namespace vendas {

enum class TipoVendas { Analitico, Sintetico, Destinacao };

struct ConsultaVendas {
    QString sql;
    QVariantList parametros;
    QString modelo;   // RM_0031, RM_0032, RM_0033
};

// The statement of a type, every value bound; with representante not empty
// only that representative's orders.
ConsultaVendas consultaVendas(TipoVendas tipo, const QDate& inicio, const QDate& fim, const QString& representante);

// The representative to restrict to: the logged-in one when the database
// holds at most one representative, else none.
QString representanteDoEscopo();

} // namespace vendas
