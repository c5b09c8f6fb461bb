/*
 * Ties the items of a loaded NF-e to the buyer's open purchase orders. sugereOrdensDaNota reads
 * the order number printed on each NotaEI row and looks up each distinct number once through
 * ordemAbertaDoFornecedor. That function tries the number as written and then zero-padded, and
 * keeps only an order whose supplier's CNPJ digits match the note's. The matching order and item
 * (itemDaOrdem) are then written into each row, and when every row resolves to the same order,
 * copiaOrdemNoCabecalho fills the NotaEC header as a manual choice would. faltaNoItem only reads a
 * row and reports what it still lacks.
 */
#include "ordem_da_nota.h"

#include "dataset.h"
#include "documentos.h"
#include "log.h"
#include "nota_trabalho.h"
#include "textos_carga.h"
#include "transacao.h"

#include <QHash>
#include <QSqlQuery>

namespace nidral {

namespace {

// Order numbers are six characters; a shorter number of digits is the same
// order written without its leading zeros.
QStringList formasDoNumero(const QString& numero)
{
    const QString n = numero.trimmed();
    QStringList formas{n};
    // Only a number that soDigitos leaves unchanged and that is shorter than six characters gets a
    // padded form: "123" is tried as written and then padded to six, while "12A" or "123456" are
    // tried only as written.
    if (!n.isEmpty() && n.size() < 6 && soDigitos(n) == n)
        formas << zerosEsquerda(n, 6);
    return formas;
}

void defineSeExiste(DataSet& ds, const QString& campo, const QVariant& valor)
{
    // Buffers may lack a column, and a missing one is skipped silently instead of being set.
    if (ds.hasField(campo))
        ds.setValue(campo, valor);
}

} // namespace

std::optional<OrdemCompraEscolhida> ordemAbertaDoFornecedor(FbConexao& conexao, const QString& numero,
                                                            const QString& empresa, const QString& cgcNota)
{
    // Both sides are compared without their mask, so a formatted CNPJ matches its bare digits.
    const QString cgc = DocumentoSemMascara(cgcNota);
    // A note without a CNPJ is tied to no order at all.
    if (cgc.isEmpty())
        return std::nullopt;
    // The written form is tried before the padded one, and the first form that yields this
    // supplier's order wins.
    for (const QString& forma : formasDoNumero(numero)) {
        if (forma.isEmpty())
            continue;
        QSqlQuery q = executaSql(conexao,
                                 QStringLiteral("SELECT OCC.\"Numero da OC\", OCC.\"Codigo\", OCC.\"CFO\", "
                                                "OCC.\"Frete Incluso na Nota\", OCC.\"ICMS sobre Total NF\", D.\"CGC\" "
                                                "FROM COM_OCC OCC JOIN CAD_DESTINAT D ON D.\"Codigo\" = OCC.\"Codigo\" "
                                                "WHERE OCC.\"Numero da OC\" = ? AND OCC.\"Codigo da Empresa\" = ? "
                                                "AND OCC.\"Situacao da OC\" = ?"),
                                 {forma, empresa, QStringLiteral("ABERTO")});
        // Several open orders with the same number and company can belong to different suppliers,
        // so the loop walks them until one carries the note's CNPJ.
        while (q.next()) {
            if (DocumentoSemMascara(q.value(5).toString()) != cgc)
                continue; // another supplier's order is never tied
            return OrdemCompraEscolhida{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                        q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                                        q.value(4).toString().trimmed()};
        }
    }
    return std::nullopt;
}

void copiaOrdemNoCabecalho(DataSet& ec, const OrdemCompraEscolhida& ordem)
{
    // A header already in edit (a change of company under way) is left in
    // edit for its owner to post.
    const bool emEdicao = ec.isEditing();
    if (!emEdicao)
        ec.edit();
    defineSeExiste(ec, QStringLiteral("Numero_da_OC"), ordem.numero);
    defineSeExiste(ec, QStringLiteral("Codigo"), ordem.codigo);
    // An order without a CFO leaves the header's CFO as the load set it.
    if (!ordem.cfo.isEmpty())
        defineSeExiste(ec, QStringLiteral("CFO"), ordem.cfo);
    defineSeExiste(ec, QStringLiteral("Frete_Incluso_na_Nota"), ordem.freteIncluso);
    defineSeExiste(ec, QStringLiteral("ICMS_sobre_Total_NF"), ordem.icmsSobreTotal);
    defineSeExiste(ec, QStringLiteral("Numero_da_OC_Link"), ordem.numero);
    // Posts only an edit this function opened itself.
    if (!emEdicao)
        ec.post();
}

int itemDaOrdem(FbConexao& conexao, const QString& ordem, const QString& itemPedido, const QString& codigoItem)
{
    bool ok = false;
    const int sequencia = itemPedido.trimmed().toInt(&ok);
    // A non-numeric, zero or negative item number skips the direct look-up. For example, "3"
    // returns 3 only if the order has item 3; otherwise matching falls back to the item code.
    if (ok && sequencia > 0) {
        QSqlQuery q = executaSql(conexao,
                                 QStringLiteral("SELECT \"Item da OC\" FROM COM_OCI WHERE \"Numero da OC\" = ? AND \"Item da OC\" = ?"),
                                 {ordem, sequencia});
        if (q.next())
            return sequencia;
    }
    if (codigoItem.trimmed().isEmpty())
        return 0;
    QSqlQuery q = executaSql(conexao,
                             QStringLiteral("SELECT \"Item da OC\" FROM COM_OCI WHERE \"Numero da OC\" = ? AND \"Codigo do Item\" = ? "
                                            "ORDER BY \"Item da OC\""),
                             {ordem, codigoItem.trimmed()});
    // The lowest item number carrying that code wins, because of the ORDER BY.
    return q.next() ? q.value(0).toInt() : 0;
}

QString faltaNoItem(const DataSet& ei, int linha)
{
    // A row outside the buffer reports nothing.
    if (linha < 0 || linha >= ei.recordCount())
        return {};
    auto texto = [&](const char* campo) {
        const int c = ei.fieldIndex(QString::fromLatin1(campo));
        return c >= 0 ? ei.valueAt(linha, c).toString().trimmed() : QString();
    };
    QStringList faltas;
    if (texto("Codigo_do_Item").isEmpty())
        faltas << QStringLiteral("Item sem correspondente no cadastro de itens");
    const QString pedido = texto("Pedido_Item_Nota");
    // A row counts as lacking an order only when the NF-e named one, so rows with no printed order
    // number never report it.
    if (!pedido.isEmpty() && texto("Numero_da_OC").isEmpty())
        faltas << QStringLiteral("Item sem Ordem de Compra (a nota informa o pedido ") + pedido + QLatin1Char(')');
    // Both lacks can appear together, one per line.
    return faltas.join(QLatin1Char('\n'));
}

void sugereOrdensDaNota(NotaTrabalho& nota, FbConexao& conexao, TLog& log)
{
    DataSet& ec = nota.buffer(NotaTrabalho::NotaEC);
    DataSet& ei = nota.buffer(NotaTrabalho::NotaEI);
    // The function needs a header, items and both working columns; a note without them is left
    // untouched.
    if (ec.isEmpty() || ei.isEmpty() || !ei.hasField(QStringLiteral("Numero_da_OC"))
        || !ei.hasField(QStringLiteral("Pedido_Item_Nota")))
        return;
    const QString empresa = ec.asString(QStringLiteral("Codigo_da_Empresa")).trimmed();
    if (empresa.isEmpty())
        return;
    const QString cgc = ec.asString(QStringLiteral("CGC"));
    const int cPedido = ei.fieldIndex(QStringLiteral("Pedido_Item_Nota"));
    const int cItemPedido = ei.fieldIndex(QStringLiteral("Item_Pedido_Nota"));

    // Each number asked once, in row order.
    QStringList numeros;
    QHash<QString, std::optional<OrdemCompraEscolhida>> achadas;
    // First pass: each distinct number is queried once, and the numbers are kept in order of first
    // appearance for the log.
    for (int l = 0; l < ei.recordCount(); ++l) {
        const QString x = ei.valueAt(l, cPedido).toString().trimmed();
        if (x.isEmpty() || achadas.contains(x))
            continue;
        numeros << x;
        achadas.insert(x, ordemAbertaDoFornecedor(conexao, x, empresa, cgc));
    }
    if (numeros.isEmpty())
        return;

    const bool temItem = ei.hasField(QStringLiteral("Item_da_OC"));
    QString unica;
    bool todasIguais = true;
    for (int l = 0; l < ei.recordCount(); ++l) {
        const QString x = ei.valueAt(l, cPedido).toString().trimmed();
        const auto ordem = x.isEmpty() ? std::nullopt : achadas.value(x);
        // A row with no number, or whose number found no order, keeps its values but rules out the
        // header copy.
        if (!ordem) {
            todasIguais = false;
            continue;
        }
        // The comparison is on the order found, not on the printed text. For example, rows
        // printing "123" and "000123" are different keys, but if both resolve to order "000123"
        // the header is still copied.
        if (unica.isEmpty())
            unica = ordem->numero;
        else if (unica != ordem->numero)
            todasIguais = false;
        const QString itemPedido = ei.valueAt(l, cItemPedido).toString();
        ei.moveTo(l);
        ei.edit();
        ei.setValue(QStringLiteral("Numero_da_OC"), ordem->numero);
        if (temItem)
            ei.setValue(QStringLiteral("Item_da_OC"),
                        itemDaOrdem(conexao, ordem->numero, itemPedido, ei.asString(QStringLiteral("Codigo_do_Item"))));
        ei.post();
    }
    // moveTo left the cursor on the last tied row; this puts it back on the first.
    ei.first();

    // One line per distinct number: a plain line when it was found, an attention line otherwise.
    for (const QString& x : numeros) {
        if (const auto& ordem = achadas.value(x))
            log.Texto().Simples(QStringLiteral("Ordem de Compra ") + ordem->numero + QStringLiteral(" sugerida pela nota"));
        else
            log.Texto().Atencao(QStringLiteral("Ordem de Compra ") + x
                                + QStringLiteral(" informada na nota não encontrada em aberto para este fornecedor"));
    }
    // Since every row resolved to the same order, the first number's result stands for all of
    // them.
    if (todasIguais && !unica.isEmpty())
        copiaOrdemNoCabecalho(ec, *achadas.value(numeros.front()));
}

} // namespace nidral
