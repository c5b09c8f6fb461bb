#pragma once

// The item's tax situation codes and what each one means for the item: which
// tax edits are open, which amounts are cleared and which one-letter class is
// stored beside the code for the back office. Every path that writes a code
// (the screen's edits, the lookups, apply-to-all, the bulk replacements) goes
// through escreveCodigo, so the class always follows the code. Also the
// PIS/COFINS base and amount of a rate, the ST collection type of the header
// and the sum of the substitution items.

#include <QString>
#include <QStringList>
#include <optional>

class DataSet;

namespace nidral {

// The codes an item carries.
enum class CodigoFiscal { ICMS, CSOSN, IPI, PIS, COFINS, ISSQN, CFOP };

// The item column of a code (Tipo_Tributacao, CSOSN, IPI_CST, PIS_CST,
// COFINS_CST, Tributacao_de_ISSQN, CFO).
QString colunaCodigo(CodigoFiscal codigo);

// ISSQN class of the code's first character: "D" -> "D"; "I", "N", "R",
// "S" -> "N"; anything else empty.
QString classeISSQN(const QString& codigo);

// What an ICMS situation (origin digit + two-digit CST) opens and clears.
struct RegraICMS {
    bool conhecida = false;        // a CST of the table; otherwise nothing changes
    bool reducao = false;          // Aliquota_Reduzida_BCICMS
    bool proprio = false;          // Aliquota_de_ICMS, ICMS_BC, Valor_do_ICMS
    bool st = false;               // ICMS_ST_BC, ICMS_ST_Valor
    QString classe;                // Tributacao_de_ICMS
    QStringList zerar;             // columns set to 0
};
RegraICMS regraICMS(const QString& tipoTributacao);

// Which groups of tax edits of the current item are open. A group left
// unset keeps the state it had (a code outside the table).
struct EdicoesImpostos {
    std::optional<bool> icmsReducao, icmsProprio, icmsST;
    std::optional<bool> ipi;
    std::optional<bool> pis, cofins, issqn;
};

// The rules of a code change for the current item: the open edits for its
// codes and, while the row is being edited, the classes stored and the
// amounts cleared. A row that is only browsed is not written.
EdicoesImpostos ajustaCampos(DataSet& itens, CodigoFiscal codigo);
// The open edits of every code of the current item (no writing).
EdicoesImpostos edicoesDoItem(const DataSet& itens);

// Writes a code into the current item (put in edit when browsed) with its
// class and cleared amounts, as the code change does; the row stays in edit.
// PIS/COFINS "70" and "74" also clear rate, base and amount.
void escreveCodigo(DataSet& itens, CodigoFiscal codigo, const QString& valor);

// The current item's code given to every item of the note (each with its own
// class and cleared amounts); each row posted. Returns to the row it was on.
void aplicaCodigoATodos(DataSet& itens, CodigoFiscal codigo);

// Bulk replacement: every item whose code equals `de` and differs from `para`
// gets `para` (with its class), and is posted. Returns how many changed.
int substituiCodigo(DataSet& itens, CodigoFiscal codigo, const QString& de, const QString& para);

// PIS or COFINS base and amount of the current item for its rate: base =
// goods - discount + freight + insurance + other expenses (four places),
// amount = base x rate / 100 cut to cents. A rate of 0 leaves them (false).
bool calculaPisCofinsItem(DataSet& itens, CodigoFiscal imposto);
// The current item's rate (four places) given to every item whose class is
// not "N": base and amount recomputed, or 0 with a zero rate; rows posted.
// Returns how many items changed.
int aplicaAliquotaATodos(DataSet& itens, CodigoFiscal imposto);

// The header's ST collection type: its label and whether the destination ST
// edits are open; `zera` when both destination values go to 0. Empty for a
// value outside 0..5 (label and edits stay as they are).
struct RecolhimentoST {
    QString rotulo;
    bool edita = false;
    bool zera = false;
};
std::optional<RecolhimentoST> recolhimentoST(const QString& valor);
// Applies it to the header (the row put in edit when values go to 0).
std::optional<RecolhimentoST> ajustaRecolhimentoST(DataSet& cabecalho);

// Soma_Itens_Substituicao = the goods value of the items taxed "S"; the
// header is posted. Returns the sum.
double somaItensST(DataSet& cabecalho, DataSet& itens);

} // namespace nidral
