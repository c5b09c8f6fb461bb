#pragma once

// How the note is paid: the payment kind of the header ("P" installments to
// pay, "V" one cash or bank entry), adding installments, the reactions of a
// few payment columns and what the lookups and clear buttons of "Vencimentos"
// write. Runs on the working buffers alone; the screen asks and shows.

#include "catalogo.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class DataSet;

namespace nidral {

// A row chosen in a lookup: column -> value.
using LinhaEscolhida = QHash<QString, QVariant>;

struct BuffersPagamento {
    DataSet* cabecalho = nullptr;          // NotaEC
    DataSet* parcelas = nullptr;           // NotaECP
    DataSet* vista = nullptr;              // NotaECV
    const DataSet* contas = nullptr;       // COR_CONTA
    const DataSet* tiposLancamento = nullptr;   // CAD_TPLANC
    const DataSet* tiposOperacao = nullptr;     // CAD_TPOPERAC
    DataSet* titulos = nullptr;            // PAG_TITULOS buffer (emptied on a kind change)
    // A column of the company's entry parameters (Codigo_Conta_Caixa, Atualiza_Contas_Pagar).
    std::function<QString(const QString&)> parametro;
    // The emitter's plan of accounts and cost centre (Codigo_Plano_Conta,
    // Descricao_Plano_Conta, Codigo_CCusto, Descricao_CCusto); empty without a registered emitter.
    LinhaEscolhida emitente;
};

// The header's kind becomes `tipo` (with its description): nothing when it is
// the same; otherwise `confirma` is asked ("Confirma alteração no tipo de
// pagamento ?"), the installments (and, with Atualiza_Contas_Pagar, the
// payable titles) deleted, and "V" gets its cash entry with the note's value,
// "P" its first installment. true when the kind changed.
inline constexpr const char* kConfirmaTipoPagamento = "Confirma alteração no tipo de pagamento ?";
bool alteraTipoPagamento(const BuffersPagamento& b, const QString& tipo, const QString& descricao,
                         const std::function<bool(const QString&)>& confirma);

// Appends one installment: the first from the company's cash account, the
// launch type "C" and the header's document; a later one copied from the
// last row (without due date, date to pay and discount), numbered one more
// than the highest number in use. Posted. Returns its number.
int adicionaVencimento(const BuffersPagamento& b);

// Reactions. The due date moves the date to pay to the next business day
// (an empty due date leaves it).
void vencimentoAlterado(DataSet& parcelas);
// The account type of the cash entry: true when the cheque edits apply ("C");
// any other type clears the four cheque columns.
bool tipoContaVistaAlterado(DataSet& vista);
// The pre-dated box: unchecked clears the pre-dated date. Returns the box's state.
bool preDatadoAlterado(DataSet& vista);

// "Busca Conta" of an installment (account, type, operation "06"/"05" and its
// description, launch type cleared), then applied to all when asked.
void aplicaContaParcela(const BuffersPagamento& b, const LinhaEscolhida& conta);
// "Busca Conta" of the cash entry: a different account clears operation and launch type.
void aplicaContaVista(const BuffersPagamento& b, const LinhaEscolhida& conta);
// The history text with its placeholders (*CHEQUE*, *CONTDEST*, *CONTORIG*,
// *TPDOCTO*, *DOCTO*) replaced, in that order.
QString textoHistorico(const QString& historico, const DataSet& vista, const DataSet& cabecalho);
void aplicaHistorico(const BuffersPagamento& b, const LinhaEscolhida& historico);

// The other lookups of the two sheets and the clear buttons, as tables.
struct BuscaPagamento {
    QString legenda;            // the action's caption
    bool parcela = true;        // installment (true) or cash entry
    TTipoInformacao tipo = tpiConta;
    QList<QPair<QString, QString>> colunas;   // written column <- chosen row's column
    bool semBrancos = false;    // descriptions without leading blanks
    bool aplicaTodos = false;
    bool posta = false;         // the row posted after
};
const QList<BuscaPagamento>& buscasPagamento();
void aplicaBusca(const BuffersPagamento& b, const BuscaPagamento& busca, const LinhaEscolhida& escolhido);

struct LimpezaPagamento {
    QString legenda;
    bool parcela = true;
    QStringList colunas;
};
const QList<LimpezaPagamento>& limpezasPagamento();
void limpa(const BuffersPagamento& b, const LimpezaPagamento& limpeza);

} // namespace nidral
