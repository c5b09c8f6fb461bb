#pragma once

// The purchase order a note answers. The supplier often prints the buyer's
// order number and order item on each NF-e item (xPed, nItemPed); at load the
// open order of this supplier and company with that number is tied to those
// items, exactly as choosing it by hand copies it into the note.

#include <QString>
#include <optional>
#include <vector>

class DataSet;
class FbConexao;
class TLog;

namespace nidral {

class NotaTrabalho;

// What choosing an order copies into the note's header.
struct OrdemCompraEscolhida {
    QString numero;
    QString codigo;          // the order's supplier
    QString cfo;
    QString freteIncluso;
    QString icmsSobreTotal;
};

// The open order ("ABERTO") of that number and company whose supplier's CNPJ
// digits are the note's; nothing otherwise (closed, other company, unknown
// number, another supplier's order).
std::optional<OrdemCompraEscolhida> ordemAbertaDoFornecedor(FbConexao& conexao, const QString& numero,
                                                            const QString& empresa, const QString& cgcNota);

// Copies the chosen order into the current header row: number, supplier, CFO,
// freight and ICMS flags, and the link to the order.
void copiaOrdemNoCabecalho(DataSet& ec, const OrdemCompraEscolhida& ordem);

// The order item that a note row answers: the order's item of sequence
// itemPedido when the order has it, else the first item of that code;
// 0 when none.
int itemDaOrdem(FbConexao& conexao, const QString& ordem, const QString& itemPedido, const QString& codigoItem);

// For each NotaEI row naming an order (Pedido_Item_Nota, Item_Pedido_Nota,
// read from the NF-e): ties the row to the open order of this supplier and
// the note's company with that number (Numero_da_OC, Item_da_OC), and the
// header too when every row names that same order. Logs one line per order
// found and one attention line per number that names none; rows of an
// unknown number stay as they were. Does nothing while the note has no
// company.
void sugereOrdensDaNota(NotaTrabalho& nota, FbConexao& conexao, TLog& log);

// What a NotaEI row still lacks, for the items grid to point it out: no item
// of the back office, or no order although the note names one. Empty when
// nothing.
QString faltaNoItem(const DataSet& ei, int linha);

} // namespace nidral
