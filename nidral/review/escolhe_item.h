#pragma once

// The user's choice of an internal item for a document item: typed into the
// item's Codigo_do_Item or picked with "Busca produto". Checks the item, fills
// the row from the supplier-product register or, failing that, from the item
// master with tax codes derived from the company's regime.

#include <QString>
#include <functional>

class DataSet;
class TLog;

namespace nidral {

class NotaTrabalho;
class ReferenciasCarga;

class EscolheItem {
public:
    EscolheItem(NotaTrabalho& nota, ReferenciasCarga& refs, TLog& log);

    // The reaction on NotaEI.Codigo_do_Item (runs with the row in edit, the
    // new value set). The code is padded with zeros on the left to 10
    // characters; an empty code clears the match without a word. An unknown
    // or inactive item, or a note without company, is refused with its log
    // error and the code emptied. Any other failure raises: the data set then
    // puts the row back as it was and the screen logs the error. The row
    // stays in edit otherwise.
    void escolhe(const QString& valor);

    // "Busca produto" chose `codigo` (the current row of the item master):
    // writes it into the current item (which runs the reaction) and, when the
    // item is bought under ST (its CST "60"), gives the row the document's
    // origin + "60" and the item's ICMS taxation.
    void aplicaBusca(const QString& codigo);

    // Runs after a fill with the row in edit: the sale-price proposal of the
    // review (PreparaPrecoVenda), with its own reactions held.
    std::function<void(DataSet& itens)> preparaPrecoVenda;
    // Holds and gives back the reaction of the items' data source while the
    // row is changed (true: hold).
    std::function<void(bool)> seguraReacoes;

private:
    void escolheOuFalha(const QString& valor);
    void recusa(const QString& mensagem);

    NotaTrabalho& m_nota;
    ReferenciasCarga& m_refs;
    TLog& m_log;
    bool m_executando = false;
};

} // namespace nidral
