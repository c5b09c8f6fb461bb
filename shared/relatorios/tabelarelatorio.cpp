/*
 * Copies report data into TabelaRelatorio: first the field names, then one QVariantList per row in
 * field order. The data comes from a Qt SQL query, from a DataSet, or from a statement run through
 * executaSql.
 */
#include "tabelarelatorio.h"

#include "dataset.h"
#include "transacao.h"

#include <QSqlQuery>
#include <QSqlRecord>

QVariant TabelaRelatorio::valor(int linha, const QString& campo) const
{
    const int i = indice(campo);
    // An unknown field or a row outside the table gives an invalid QVariant, never an exception.
    if (i < 0 || linha < 0 || linha >= linhas.size()) return QVariant();
    return linhas[linha].value(i);
}

TabelaRelatorio tabelaDaConsulta(const QString& nome, QSqlQuery& consulta)
{
    TabelaRelatorio t;
    t.nome = nome;
    const QSqlRecord r = consulta.record();
    for (int i = 0; i < r.count(); ++i) t.campos.append(r.fieldName(i));
    // next() moves on from the query's current position, so rows read before the call are not
    // copied.
    while (consulta.next()) {
        QVariantList linha;
        linha.reserve(r.count());
        for (int i = 0; i < r.count(); ++i) linha.append(consulta.value(i));
        t.linhas.append(linha);
    }
    return t;
}

TabelaRelatorio tabelaDoDataSet(const QString& nome, const DataSet& dados)
{
    TabelaRelatorio t;
    t.nome = nome;
    for (int i = 0; i < dados.fieldCount(); ++i) t.campos.append(dados.field(i).nome);
    for (int l = 0; l < dados.recordCount(); ++l) {
        QVariantList linha;
        for (int i = 0; i < dados.fieldCount(); ++i) linha.append(dados.valueAt(l, i));
        t.linhas.append(linha);
    }
    return t;
}

TabelaRelatorio tabelaDoSql(const QString& nome, FbConexao& conexao, const QString& sql,
                            const QVariantList& parametros)
{
    QSqlQuery q = executaSql(conexao, sql, parametros);
    return tabelaDaConsulta(nome, q);
}
