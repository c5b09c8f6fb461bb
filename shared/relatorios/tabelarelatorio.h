#pragma once

// The data a report template reads: named tables of rows, copied from a query
// or a data set when the report runs (the template never sees the database).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataSet;
class FbConexao;
class QSqlQuery;

struct TabelaRelatorio {
    QString nome;
    QStringList campos;
    QList<QVariantList> linhas;

    int indice(const QString& campo) const { return static_cast<int>(campos.indexOf(campo)); }
    QVariant valor(int linha, const QString& campo) const;
};

// Every remaining row of an active query.
TabelaRelatorio tabelaDaConsulta(const QString& nome, QSqlQuery& consulta);
// The rows a data set shows (its filter applies), in its order.
TabelaRelatorio tabelaDoDataSet(const QString& nome, const DataSet& dados);
// A statement run with its values bound. Throws ErroDataSet.
TabelaRelatorio tabelaDoSql(const QString& nome, FbConexao& conexao, const QString& sql,
                            const QVariantList& parametros = {});
