#pragma once

// The checks a reviewed note goes through before it is posted: the header,
// every item, and the installments or the cash/bank entry that go with the
// payment kind. Every problem is one finding; the note may be posted only
// when no finding blocks. The screen shows the findings in its log and marks
// the inputs; the unattended import runs the same checks.

#include <QList>
#include <QString>

class DataSet;
class TLog;

namespace nidral {

// Tabs a finding brings to the front.
inline constexpr const char* kAbaDadosNota = "Dados da Nota";
inline constexpr const char* kAbaTotais = "Totais do Documento";
inline constexpr const char* kAbaDadosItem = "Dados do Item";
inline constexpr const char* kAbaAjustes = "Ajustes / Conversão /Centro de Custo/ Tabela de Preço";
inline constexpr const char* kAbaImpostos = "Impostos";
inline constexpr const char* kAbaVencimentos = "Vencimentos";

struct Achado {
    enum class Tipo { Erro, Atencao };
    Tipo tipo = Tipo::Erro;
    bool bloqueia = true;   // false: the note may still be posted
    QString mensagem;       // the log line
    QString aba;            // tab to bring to the front; empty = none
    QString campo;          // the checked column (identifier form); empty = none
    QString dica;           // hint at the marked input; empty = none
    QString item;           // the item's or installment's number; empty for the header

    bool operator==(const Achado&) const = default;
};

struct ContextoValidacao {
    DataSet* notaEC = nullptr;
    DataSet* notaEI = nullptr;
    DataSet* notaECP = nullptr;
    DataSet* notaECV = nullptr;
    const DataSet* itensCadastro = nullptr;   // EST_ITENS buffer (Inativo)
    const DataSet* empresas = nullptr;        // CAD_EMPRESAS buffer (UF Empresa)
    bool cte = false;                         // a CT-e: no conversion factor needed
    bool temST = false;                       // some item has ICMS tax substitution
};

// Each check appends its findings and returns false when one blocks.
bool ValidaCabecalho(const ContextoValidacao& c, QList<Achado>& achados);
bool ValidaItens(const ContextoValidacao& c, QList<Achado>& achados);
bool ValidaVencimentosPagar(const ContextoValidacao& c, QList<Achado>& achados);
bool ValidaCaixaBanco(const ContextoValidacao& c, QList<Achado>& achados);

struct ResultadoValidacao {
    QList<Achado> achados;
    bool podeImportar = true;

    // The tab the last finding that names one brings to the front; empty when none.
    QString abaFinal() const;
};

// Runs the four checks, always all of them, in order.
ResultadoValidacao ValidaNota(const ContextoValidacao& c);

// Writes the findings into the log (errors and attention lines) and, when
// the note may not be posted, "Nota não importada verificar". The screen
// clears its log before the checks; an unattended run keeps what it has.
void registraValidacao(TLog& log, const ResultadoValidacao& r);

// The number a new installment gets: one more than the highest in use (1
// for the first), so that a deleted middle installment never leads to a
// repeated number.
int proximaSequenciaParcela(DataSet& notaECP);

} // namespace nidral
