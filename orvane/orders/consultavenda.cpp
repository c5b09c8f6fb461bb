/*
 * Builds the parameterised SELECT for the sales search and copies an order with its items into a
 * new order. SqlConsultaVenda only assembles text and a parameter list, adding clauses according
 * to the filter's access level. CopiaPedido reads the header and items with SELECT * and writes
 * each row back through insereCopia, which drops ID so the table's generator assigns a new one.
 * The whole copy runs in one Transacao and is retried when ErroDataSet is thrown and the drawn
 * number turns out to be taken already.
 */
#include "consultavenda.h"

#include "catalogo.h"
#include "dataset.h"
#include "fbconexao.h"
#include "regraspedido.h"
#include "transacao.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTime>
#include <QVariant>

ComandoSql SqlConsultaVenda(const FiltroConsultaVenda& f)
{
    ComandoSql c;
    c.sql = QStringLiteral(
        "SELECT VEN_PEDIDOC.CODIGO_DA_EMPRESA, VEN_PEDIDOC.NUMERO_DO_PEDIDO, VEN_PEDIDOC.NOME_FANTASIA_REPRESENT, "
        "VEN_PEDIDOC.RAZAO_SOCIAL, VEN_PEDIDOC.DESCRICAO_DA_DESTINACAO, VEN_PEDIDOC.DATA_INCLUSAO, "
        "VEN_PEDIDOC.HORA_INCLUSAO, VEN_PEDIDOC.NUMERO_NOTA_GERADA_ULTIMA, VEN_PEDIDOC.SITUACAO_DO_PEDIDO, "
        "VEN_PEDIDOC.VALOR_NOTA_FISCAL FROM VEN_PEDIDOC WHERE (VEN_PEDIDOC.CODIGO_DA_EMPRESA = ?) AND "
        "(VEN_PEDIDOC.DATA_INCLUSAO BETWEEN ? AND ?)");
    // The parameters must follow the placeholders' order: company, period start, period end; the
    // representative, when used, is appended after them.
    c.parametros << f.empresa << f.inicio << f.fim;
    // Levels other than "E" and "S" see only orders with no invoice number, where a null and an
    // empty string both count as none.
    if (f.nivelAcesso != QLatin1String("E") && f.nivelAcesso != QLatin1String("S")) {
        c.sql += QStringLiteral(" AND ((VEN_PEDIDOC.NUMERO_NOTA_GERADA_ULTIMA IS NULL) OR (VEN_PEDIDOC.NUMERO_NOTA_GERADA_ULTIMA = ''))");
        // The representative clause is appended after the three base placeholders, so its value
        // goes last in the list and the order still matches.
        if (!f.maisDeUmRepresentante) {
            c.sql += QStringLiteral(" AND (VEN_PEDIDOC.CODIGO_DO_REPRESENTANTE = ?)");
            c.parametros << f.representante;
        }
    }
    c.sql += QStringLiteral(" ORDER BY VEN_PEDIDOC.NUMERO_DO_PEDIDO");
    return c;
}

namespace {

// INSERT of a row read with SELECT *, with some columns replaced; the key goes to the
// table's generator.
void insereCopia(Transacao& t, const QString& tabela, const QSqlRecord& r, const QVariantMap& troca)
{
    QStringList colunas, marcas;
    QVariantList valores;
    // Every column of the read row is copied except ID, which the INSERT takes from the generator
    // instead.
    for (int i = 0; i < r.count(); ++i) {
        const QString nome = r.fieldName(i);
        if (nome == QLatin1String("ID"))
            continue;
        colunas << citaIdentificador(nome);
        marcas << QStringLiteral("?");
        // A column named in troca takes the replacement value, including a null QVariant; every
        // other column keeps the value read from the source row.
        valores << (troca.contains(nome) ? troca.value(nome) : r.value(i));
    }
    // For table VEN_PEDIDOG with columns A and B this gives "INSERT INTO VEN_PEDIDOG (ID, A, B)
    // VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOG_ID, ?, ?)", so the table needs a generator named
    // GEN_<table>_ID.
    t.executa(QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (NEXT VALUE FOR GEN_%1_ID, %3)")
                  .arg(tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
              valores);
}

} // namespace

QString CopiaPedido(FbConexao& conexao, const QString& numero)
{
    // The loop only ends by returning the new number or by rethrowing; each failed attempt starts
    // a fresh transaction.
    for (int tentativa = 0;; ++tentativa) {
        // Declared outside the try so the catch can check it; it stays empty when the failure
        // happens before a number is drawn.
        QString novo;
        try {
            Transacao t(conexao);
            QSqlQuery c = t.executa(QStringLiteral("SELECT VEN_PEDIDOC.* FROM VEN_PEDIDOC WHERE VEN_PEDIDOC.NUMERO_DO_PEDIDO = ?"), {numero});
            // A missing order is caught below with an empty novo, so it is rethrown at once and
            // never retried.
            if (!c.next())
                throw ErroDataSet(QStringLiteral("Of não localizada"));
            novo = ProximoNumeroPedido(conexao);
            const QVariantMap cabecalho{{QStringLiteral("NUMERO_DO_PEDIDO"), novo},
                                        {QStringLiteral("DATA_DE_EMISSAO"), QDate::currentDate()},
                                        {QStringLiteral("DATA_INCLUSAO"), QDate::currentDate()},
                                        {QStringLiteral("HORA_INCLUSAO"), QTime::currentTime().toString(QStringLiteral("hh:mm"))},
                                        {QStringLiteral("SITUACAO_DO_PEDIDO"), QStringLiteral("ABERTO")},
                                        // The copy is a new order: no invoice was generated for it.
                                        {QStringLiteral("NUMERO_NOTA_GERADA_ULTIMA"), QVariant()}};
            insereCopia(t, QStringLiteral("VEN_PEDIDOC"), c.record(), cabecalho);
            QSqlQuery g = t.executa(QStringLiteral("SELECT VEN_PEDIDOG.* FROM VEN_PEDIDOG WHERE VEN_PEDIDOG.NUMERO_DO_PEDIDO = ? "
                                                   "ORDER BY VEN_PEDIDOG.ITEM_DO_PEDIDO"), {numero});
            // All item rows are read before the first INSERT, so the item query is finished before
            // the same transaction runs other statements.
            std::vector<QSqlRecord> itens;
            while (g.next())
                itens.push_back(g.record());
            for (const QSqlRecord& item : itens)
                insereCopia(t, QStringLiteral("VEN_PEDIDOG"), item, {{QStringLiteral("NUMERO_DO_PEDIDO"), novo}});
            // Nothing is committed until the header and every item have been inserted; any throw
            // before this leaves t without a commit.
            t.commit();
            return novo;
        } catch (const ErroDataSet&) {
            // Another workstation stored that number meanwhile: draw again.
            QSqlQuery q = executaSql(conexao, QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?"), {novo});
            // Retries only when a number was drawn, fewer than 50 retries have been made, and the
            // number is now stored. Tentativa 0 through 49 loop again, so at most 51 attempts run
            // before the error is rethrown.
            if (novo.isEmpty() || tentativa >= 50 || !q.next() || q.value(0).toInt() == 0)
                throw;
        }
    }
}
