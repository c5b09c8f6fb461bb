/*
 * Supplies the data rules of the city register. It reads the state and country lists from
 * VEN_ESTADOS and CAD_PAISES in alphabetical order. It writes a chosen state or country code into
 * the city row while that row is being edited. It checks the required fields before a save.
 */
#include "cidades.h"

#include "dataset.h"
#include "transacao.h"

#include <QSqlQuery>

QList<EstadoLista> ListaEstados(FbConexao& conexao)
{
    QSqlQuery q = executaSql(conexao, QStringLiteral(
        "SELECT VEN_ESTADOS.UF, VEN_ESTADOS.DESCRICAO, VEN_ESTADOS.CODIGO_UF FROM VEN_ESTADOS ORDER BY VEN_ESTADOS.UF"));
    QList<EstadoLista> r;
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return r;
}

QList<PaisLista> ListaPaises(FbConexao& conexao)
{
    QSqlQuery q = executaSql(conexao, QStringLiteral(
        "SELECT CAD_PAISES.PAIS, CAD_PAISES.CODIGO_PAIS FROM CAD_PAISES ORDER BY CAD_PAISES.PAIS"));
    QList<PaisLista> r;
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString()});
    return r;
}

void CidadeEscolheEstado(DataSet& cidade, const QString& codigoUf)
{
    // Outside edit or insert the call changes nothing.
    if (cidade.isEditing())
        cidade.setValue(QStringLiteral("CODIGO_UF"), codigoUf);
}

void CidadeEscolhePais(DataSet& cidade, const QString& codigoPais)
{
    if (cidade.isEditing())
        cidade.setValue(QStringLiteral("CODIGO_PAIS"), codigoPais);
}

QString ConfereCidade(const DataSet& cidade, QString* campo)
{
    const struct { const char* coluna; const char* mensagem; } regras[] = {
        {"CIDADE", "Informe o Nome da Cidade!"},
        {"UF", "Informe a UF!"},
        {"PAIS", "Informe o País!"},
    };
    // Rules run in array order, so a city missing both its name and UF reports the name.
    // Blank-only values count as missing.
    for (const auto& r : regras) {
        if (cidade.value(QLatin1String(r.coluna)).toString().trimmed().isEmpty()) {
            if (campo)
                *campo = QLatin1String(r.coluna);
            return QString::fromUtf8(r.mensagem);
        }
    }
    // Clears the field on success, so a reused string carries no stale field name.
    if (campo)
        campo->clear();
    return {};
}
