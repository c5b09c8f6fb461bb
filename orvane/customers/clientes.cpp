/*
 * Holds the customer queries and code rules behind the choice, data and search windows. The choice
 * list and the search statement both narrow CAD_DESTINAT to the logged-in representative's
 * customers when the order parameters report at most one representative. Both append the same
 * condition and bind Sys().Cod_Representante. The code helpers normalise typed codes to four
 * digits. RestauraDadosCliente rewrites four header columns from the register, using the header's
 * current CODIGO.
 */
#include "clientes.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "mensagens.h"
#include "sistema.h"
#include "transacao.h"

#include <QSqlQuery>

namespace {

// With at most one representative in the database the lists show only the
// logged-in representative's customers.
bool soDoRepresentante()
{
    return !ParametrosPedido().MaisDeUmRepresentante;
}

} // namespace

QList<ClienteEscolha> ListaClientesEscolha(TDM_Cupom& dm)
{
    // Customers with an empty RAZAO_SOCIAL are left out of the choice list.
    QString sql = QStringLiteral(
        "SELECT CAD_DESTINAT.CODIGO, CAD_DESTINAT.RAZAO_SOCIAL, CAD_DESTINAT.CGC, CAD_DESTINAT.CIDADE "
        "FROM CAD_DESTINAT WHERE (CAD_DESTINAT.RAZAO_SOCIAL <> '')");
    QVariantList parametros;
    // The condition is appended before ORDER BY. Otherwise parametros stays empty, matching a
    // statement with no placeholder.
    if (soDoRepresentante()) {
        sql += QStringLiteral(" AND (CAD_DESTINAT.CODIGO_DO_REPRESENTANTE = ?)");
        parametros << Sys().Cod_Representante;
    }
    sql += QStringLiteral(" ORDER BY CAD_DESTINAT.RAZAO_SOCIAL");
    QSqlQuery q = executaSql(dm.Conexao(), sql, parametros);
    QList<ClienteEscolha> r;
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return r;
}

QString RazaoSocialCliente(TDM_Cupom& dm, const QString& codigo)
{
    QSqlQuery q = executaSql(dm.Conexao(), QStringLiteral(
        "SELECT CAD_DESTINAT.CODIGO, CAD_DESTINAT.RAZAO_SOCIAL FROM CAD_DESTINAT WHERE (CAD_DESTINAT.CODIGO = ?)"),
        {codigo});
    // value(1) is the name; the selected CODIGO column is not used.
    return q.next() ? q.value(1).toString() : QString();
}

bool CodigoEscolhivel(const QString& codigo)
{
    // The first character is skipped. For example, "C123" is choosable and "C12A" is not, and a
    // lone "C" is rejected because nothing follows it.
    const QString resto = codigo.mid(1);
    if (resto.isEmpty())
        return false;
    for (const QChar c : resto)
        if (!c.isDigit())
            return false;
    return true;
}

QString CompletaCodigoCliente(const QString& codigo)
{
    const QString t = codigo.trimmed();
    // Blank input stays empty, and codes of four or more characters are only trimmed. For example,
    // " 12 " becomes "0012", while "A1" stays "A1" because it is not all digits.
    if (t.isEmpty() || t.size() >= 4)
        return t;
    for (const QChar c : t)
        if (!c.isDigit())
            return t;
    return t.rightJustified(4, QLatin1Char('0'));
}

bool RestauraDadosCliente(TDM_Cupom& dm)
{
    DataSet& cabecalho = *dm.VEN_PEDIDOC;
    try {
        QSqlQuery q = executaSql(dm.Conexao(), QStringLiteral(
            "SELECT CAD_DESTINAT.RAZAO_SOCIAL, CAD_DESTINAT.CIDADE, CAD_DESTINAT.UF, CAD_DESTINAT.CGC "
            "FROM CAD_DESTINAT WHERE (CAD_DESTINAT.CODIGO = ?)"),
            {cabecalho.asString(QStringLiteral("CODIGO"))});
        // No matching customer leaves the header unchanged.
        if (!q.next()) {
            TMensagens::MSG_Erro(QStringLiteral("Cliente não localizado !"));
            return false;
        }
        // The four columns are written one by one. If a later one throws, the earlier ones stay
        // written and the catch shows the message.
        cabecalho.setValue(QStringLiteral("RAZAO_SOCIAL"), q.value(0).toString());
        cabecalho.setValue(QStringLiteral("CIDADE"), q.value(1).toString());
        cabecalho.setValue(QStringLiteral("UF"), q.value(2).toString());
        cabecalho.setValue(QStringLiteral("CGC"), q.value(3).toString());
        return true;
    } catch (const ErroDataSet& erro) {
        TMensagens::MSG_Erro(erro.texto());
        return false;
    }
}

// When parametros is given it is always replaced, either by the single representative code or by
// an empty list. The condition ends in a space so it joins directly with ORDER BY.
QString ComandoPesquisaClientes(QVariantList* parametros)
{
    QString condicao;
    if (soDoRepresentante()) {
        condicao = QStringLiteral(" AND (CAD_DESTINAT.CODIGO_DO_REPRESENTANTE = ?) ");
        if (parametros)
            *parametros = {Sys().Cod_Representante};
    } else if (parametros) {
        parametros->clear();
    }
    return QStringLiteral("SELECT CAD_DESTINAT.CODIGO,CAD_DESTINAT.RAZAO_SOCIAL, CAD_DESTINAT.CGC, "
                          "CAD_DESTINAT.NOME_FANTASIA_EMITDEST, CAD_DESTINAT.UF, CAD_DESTINAT.INATIVO "
                          "FROM CAD_DESTINAT WHERE (CAD_DESTINAT.TIPO IN ('C','E','F')) ")
        + condicao + QStringLiteral("ORDER BY CAD_DESTINAT.RAZAO_SOCIAL");
}

QString ComandoPesquisaCidades()
{
    return QStringLiteral("SELECT CAD_CIDADES.CIDADE, CAD_CIDADES.UF, CAD_CIDADES.PAIS, CAD_CIDADES.CODIGO_CIDADE, "
                          "CAD_CIDADES.CODIGO_UF, CAD_CIDADES.CODIGO_PAIS FROM CAD_CIDADES");
}
