#pragma once

// The totals check of a reviewed note ("Diferenças Calculadas"): the header's
// totals recomputed from the item lines, and for each the difference between
// what the items give and what the document states. It only informs: the
// working note is not touched. The screen shows the list in its boxes; the
// command line and the unattended import print it.

#include <QList>
#include <QString>
#include <QStringList>

class DataSet;
class TLog;

namespace nidral {

struct DiferencaTotal {
    QString rotulo;          // "Produtos", "Serviços", ... "Total NF"
    double calculado = 0;    // from the items
    double nota = 0;         // the header's value
    double diferenca = 0;    // calculado - nota; 0 when both are the same at cents

    bool temDiferenca() const { return diferenca != 0; }
};

// The eleven lines, in the order of the tab: "Produtos", "Serviços",
// "Prd+Srv", "BC ICMS", "Vr ICMS", "BC ST", "Vr ST", "BC ISSQN", "Vr ISSQN",
// "IPI", "Total NF". Items of type "C" count as services.
QList<DiferencaTotal> calculaDiferencas(const DataSet& notaEC, DataSet& notaEI);

// The eleven labels, in that order.
const QStringList& rotulosDiferencas();

bool temDiferencas(const QList<DiferencaTotal>& linhas);

// A value as the boxes show it: ",0.00;-,0.00".
QString formataDiferenca(double valor);

// The hint of a box whose line has a difference.
inline constexpr const char* kDicaDiferenca = "Valor com diferença";

// The error shown when any line has a difference.
QString mensagemDiferencas();

// "Calculando Totais", then the success line when nothing differs. Returns
// whether the note adds up.
bool registraDiferencas(TLog& log, const QList<DiferencaTotal>& linhas);

// One line per total, for the command line:
// "<rotulo>: calculado <v> nota <v> diferença <v>".
QStringList textoDiferencas(const QList<DiferencaTotal>& linhas);

} // namespace nidral
