#pragma once

// The purchase order a loaded note answers, chosen by the clerk ("Busca Ordem
// de Compra"), and the order-item buffer: the items of the orders the note's
// rows name, with the note's quantities added to what each order line had
// already received. The posting reads the orders the same way.

#include <QString>
#include <functional>

class DataSet;
class FbConexao;
class TLog;

namespace nidral {

class NucleoNidral;

// Progress over rows; maximo 0 hides the bar.
using ProgressoLinhas = std::function<void(int valor, int maximo)>;

// Empties `itens` (a buffer with COM_OCI's columns in identifier form) and
// fills it with the items of each distinct order number the rows of `ei`
// name, in row order, each order's items in item order. An order without
// items stops the orders after it. Nothing is logged for a note naming no
// order.
void reconstroiItensOrdem(DataSet& itens, const DataSet& ei, FbConexao& conexao, TLog& log,
                          const ProgressoLinhas& progresso = {});

// Adds each note row's Quantidade to the Quantidade_Entregue of the order line
// it answers: the line it names (Item_da_OC) in its own order, else the first
// line of its own order with the same item code. A row of no order, or whose
// item its order lacks, adds nothing. The buffer only.
void aplicaQuantidadesEntregues(DataSet& itens, const DataSet& ei);

// Every item of the note has its internal code; for each one without, the
// log says the order cannot be loaded and which item lacks the code.
bool itensComCodigo(const DataSet& ei, TLog& log);

enum class ResultadoBuscaOrdem {
    FaltaCodigo,    // some item lacks its code (logged); the items' data tab should show
    MesmaOrdem,     // the note already answers this order: nothing done
    Recusada,       // the order is not this supplier's or is unknown (logged as an error); note unchanged
    Carregada,      // copied into the header and every item; the order items rebuilt
};

// Ties the loaded note to an open order of its company (a row of the screen's
// open-order buffer): the order's supplier must be registered and have the
// note's CNPJ; then the header takes the order's number, supplier, CFO and
// freight and ICMS flags, every item the order number, and the order-item
// buffer is rebuilt with the delivered quantities.
ResultadoBuscaOrdem escolheOrdemCompra(NucleoNidral& nucleo, const QString& numero);

// The order-item buffer rebuilt from the note's items and given their
// quantities (the screen's "Itens da Ordem de Compra").
void atualizaItensOrdem(NucleoNidral& nucleo);

} // namespace nidral
