/*
 * Admits a customer to the order header. ChecaCliente reads the customer's CAD_DESTINAT row, its
 * delivery and billing addresses from CAD_END_COB and any note from CAD_DESTMSG.
 * valoresDoCabecalho then builds the ordered list of header values, and ChecaCliente writes them
 * into the current row of dm.VEN_PEDIDOC. The previous value of each of those columns is captured
 * before the first write, so a refused write can restore them all in reverse order. Failures reach
 * the user as TMensagens messages and the caller as false. CidadeCadastrada is a separate
 * existence check for a city and state pair in CAD_CIDADES.
 */
#include "checacliente.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "mensagens.h"
#include "sistema.h"
#include "transacao.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <iterator>

namespace {

// Columns of the customer (TDestinat) copied into the header as they are.
const char* const kDoCliente[] = {
    "CODIGO", "TIPO", "NOME_FANTASIA_EMITDEST", "TIPO_PESSOA", "CONSUMIDOR_FINAL", "RAZAO_SOCIAL",
    "SITUACAO_DO_CLIENTE", "CIDADE", "UF", "CGC", "IE", "ENDERECO", "CEP", "BAIRRO", "TELEFONE",
};
// Delivery address columns of CAD_END_COB, street first; the street alone decides whether the
// block is present. There must be exactly five entries, because the array parameter of the lambda
// in valoresDoCabecalho requires that size.
const char* const kEntrega[] = {
    "ENDERECO_DE_ENTREGA", "BAIRRO_DE_ENTREGA", "CEP_DE_ENTREGA", "CIDADE_DE_ENTREGA", "UF_DE_ENTREGA",
};
// Billing address columns in the same layout as kEntrega: street, district, postal code, city,
// state.
const char* const kCobranca[] = {
    "ENDERECO_DE_COBRANCA", "BAIRRO_DE_COBRANCA", "CEP_DE_COBRANCA", "CIDADE_DE_COBRANCA", "UF_DE_COBRANCA",
};

using Linha = QHash<QString, QVariant>;

// The first row of a statement by column name; false when there is none.
bool primeiraLinha(QSqlQuery& q, Linha* linha)
{
    // Only the first row is read; any further row with the same code is ignored.
    if (!q.next())
        return false;
    const QSqlRecord r = q.record();
    // Keys are upper-cased, so lookups through texto with upper-case column names match whatever
    // case the driver reports.
    for (int i = 0; i < r.count(); ++i)
        linha->insert(r.fieldName(i).toUpper(), q.value(i));
    return true;
}

QString texto(const Linha& l, const char* coluna)
{
    // A missing key yields an invalid QVariant whose text is empty, so an absent column reads as
    // empty text.
    return l.value(QLatin1String(coluna)).toString();
}

// What the header will receive, in the order it is written.
QList<QPair<QString, QVariant>> valoresDoCabecalho(const Linha& cliente, const Linha& enderecos)
{
    QList<QPair<QString, QVariant>> v;
    // Customer columns are added in kDoCliente order, each converted to text.
    for (const char* c : kDoCliente)
        v.append({QLatin1String(c), texto(cliente, c)});
    // A blank CONSUMIDOR_FINAL becomes "N"; for example "  " trims to empty and is replaced.
    for (auto& par : v)
        if (par.first == QLatin1String("CONSUMIDOR_FINAL") && par.second.toString().trimmed().isEmpty())
            par.second = QStringLiteral("N");
    // The order parameter's carrier wins over the customer's own carrier. For example, a parameter
    // of "  " trims to empty, so the customer's CODIGO_DA_TRANSPORTADORA is used instead.
    const QString transportadora = ParametrosPedido().CodigoTransportadora.trimmed();
    v.append({QStringLiteral("CODIGO_DA_TRANSPORTADORA"),
              transportadora.isEmpty() ? texto(cliente, "CODIGO_DA_TRANSPORTADORA") : transportadora});

    // Appends one address block. A blank street writes "O MESMO" and empties the other four
    // columns; otherwise all five columns are copied as they are.
    const auto endereco = [&](const char* const (&colunas)[5]) {
        if (!texto(enderecos, colunas[0]).trimmed().isEmpty()) {
            for (const char* c : colunas)
                v.append({QLatin1String(c), texto(enderecos, c)});
        } else {
            // "O MESMO": nothing of a customer chosen before stays in the other columns.
            v.append({QLatin1String(colunas[0]), QStringLiteral("O MESMO")});
            for (size_t i = 1; i < std::size(colunas); ++i)
                v.append({QLatin1String(colunas[i]), QString()});
        }
    };
    // Delivery is appended before billing, so the writes and the snapshot follow this order.
    endereco(kEntrega);
    endereco(kCobranca);
    return v;
}

} // namespace

// Runs three lookups by code, then writes the header. Any ErroDataSet or std::exception, whether
// from a query or a refused column, ends as a message and false.
bool ChecaCliente(TDM_Cupom& dm, const QString& codigo, QString* admitido)
{
    DataSet& cabecalho = *dm.VEN_PEDIDOC;
    try {
        // The code is bound as a parameter. INATIVO and CODIGO_DA_TRANSPORTADORA are read here
        // only for the inactive check and the carrier fallback; INATIVO is not in kDoCliente and
        // is never written.
        QSqlQuery q = executaSql(dm.Conexao(), QStringLiteral(
            "SELECT CAD_DESTINAT.CODIGO, CAD_DESTINAT.RAZAO_SOCIAL, CAD_DESTINAT.SITUACAO_DO_CLIENTE, "
            "CAD_DESTINAT.TIPO, CAD_DESTINAT.NOME_FANTASIA_EMITDEST, CAD_DESTINAT.TIPO_PESSOA, "
            "CAD_DESTINAT.CONSUMIDOR_FINAL, CAD_DESTINAT.CIDADE, CAD_DESTINAT.UF, CAD_DESTINAT.CGC, "
            "CAD_DESTINAT.IE, CAD_DESTINAT.ENDERECO, CAD_DESTINAT.CEP, CAD_DESTINAT.BAIRRO, "
            "CAD_DESTINAT.TELEFONE, CAD_DESTINAT.CODIGO_DA_TRANSPORTADORA, CAD_DESTINAT.INATIVO "
            "FROM CAD_DESTINAT WHERE (CAD_DESTINAT.CODIGO = ?)"), {codigo});
        Linha cliente;
        // Nothing has been written yet, so returning here leaves the header untouched.
        if (!primeiraLinha(q, &cliente)) {
            TMensagens::MSG_Erro(QStringLiteral("Cliente não localizado !"));
            return false;
        }
        // Only exactly "S" counts as inactive. Declining the question returns false before any
        // header column is written.
        if (texto(cliente, "INATIVO") == QLatin1String("S")
            && !TMensagens::MSG_Conf_Geral(QStringLiteral("Cliente inativo, deseja efetuar esta venda ?")))
            return false;

        QSqlQuery e = executaSql(dm.Conexao(), QStringLiteral(
            "SELECT CAD_END_COB.ENDERECO_DE_ENTREGA, CAD_END_COB.BAIRRO_DE_ENTREGA, CAD_END_COB.CEP_DE_ENTREGA, "
            "CAD_END_COB.CIDADE_DE_ENTREGA, CAD_END_COB.UF_DE_ENTREGA, CAD_END_COB.ENDERECO_DE_COBRANCA, "
            "CAD_END_COB.BAIRRO_DE_COBRANCA, CAD_END_COB.CEP_DE_COBRANCA, CAD_END_COB.CIDADE_DE_COBRANCA, "
            "CAD_END_COB.UF_DE_COBRANCA FROM CAD_END_COB WHERE (CAD_END_COB.CODIGO = ?)"), {codigo});
        // An empty Linha makes every address column read as empty, which selects the "O MESMO"
        // branch for both blocks.
        Linha enderecos;
        (void)primeiraLinha(e, &enderecos);   // a customer without a row gets "O MESMO"

        QSqlQuery m = executaSql(dm.Conexao(), QStringLiteral(
            "SELECT CAD_DESTMSG.OBSERVACOES FROM CAD_DESTMSG WHERE (CAD_DESTMSG.CODIGO = ?)"), {codigo});
        // The note is only shown; it never blocks admission.
        if (m.next()) {
            const QString nota = m.value(0).toString();
            if (!nota.trimmed().isEmpty())
                TMensagens::MSG_Atencao(nota);
        }

        // The full list is built before any write, so the snapshot below covers every column that
        // will be touched.
        const auto valores = valoresDoCabecalho(cliente, enderecos);
        // Every column written is put back if one of them is refused, so a failed
        // check leaves the header as it was.
        QList<QPair<QString, QVariant>> anteriores;
        for (const auto& par : valores)
            anteriores.append({par.first, cabecalho.value(par.first)});
        try {
            for (const auto& par : valores) {
                // The carrier is the only column whose refusal is absorbed instead of rolling the
                // header back.
                if (par.first == QLatin1String("CODIGO_DA_TRANSPORTADORA")) {
                    // A carrier this database does not have does not stop the customer
                    // being chosen: its message is shown and the order has no carrier.
                    try {
                        cabecalho.setValue(par.first, par.second);
                    } catch (const ErroDataSet& semTransportadora) {
                        if (!semTransportadora.texto().isEmpty())
                            TMensagens::MSG_Erro(semTransportadora.texto());
                        // Clears the carrier after a refusal. If this clear also throws, the outer
                        // catch restores every column.
                        cabecalho.setValue(par.first, QVariant());
                    }
                    continue;
                }
                cabecalho.setValue(par.first, par.second);
            }
        } catch (...) {
            // Restores in reverse order of writing. Each restore has its own try, so one refused
            // restore does not stop the rest.
            for (auto it = anteriores.crbegin(); it != anteriores.crend(); ++it) {
                try {
                    cabecalho.setValue(it->first, it->second);
                } catch (...) {
                }
            }
            // Rethrows so the outer handlers show the message and return false.
            throw;
        }
        // admitido is written only on success; a nullptr skips it.
        if (admitido)
            *admitido = texto(cliente, "CODIGO");
        return true;
    } catch (const ErroDataSet& erro) {
        // An empty error text suppresses the message, but the check still fails.
        if (!erro.texto().isEmpty())
            TMensagens::MSG_Erro(erro.texto());
        return false;
    } catch (const std::exception& erro) {
        const QString t = QString::fromUtf8(erro.what());
        if (!t.isEmpty())
            TMensagens::MSG_Erro(t);
        return false;
    }
}

// Only ErroDataSet is handled here; any other exception passes to the caller.
bool CidadeCadastrada(TDM_Cupom& dm, const QString& cidade, const QString& uf)
{
    try {
        QSqlQuery q = executaSql(dm.Conexao(), QStringLiteral(
            "SELECT COUNT(*) FROM CAD_CIDADES WHERE (CAD_CIDADES.CIDADE = ?) AND (CAD_CIDADES.UF = ?)"),
            {cidade, uf});
        // COUNT(*) returns one row, so the result is true when at least one matching city exists.
        return q.next() && q.value(0).toInt() > 0;
    } catch (const ErroDataSet& erro) {
        // Unlike ChecaCliente, the message is shown even when its text is empty.
        TMensagens::MSG_Erro(erro.texto());
        return false;
    }
}
