#pragma once

// The sale price accepted on the review written into the price table at
// posting, inside the posting's transaction.

class DataSet;

namespace nidral {

class ContextoLancamento;
struct ContextoCusto;

// For the current item row, when it is eligible, marked and has a table:
// the table's row for the item is appended when missing (the item master
// gives its kind, description and unit), and with a price above 0 the row
// takes the price, the date and the rise over the table's former price. A
// refused write is a warning in the log; the posting goes on.
void gravaPrecoTabela(ContextoLancamento& c, const ContextoCusto& custo, DataSet& ei);

} // namespace nidral
