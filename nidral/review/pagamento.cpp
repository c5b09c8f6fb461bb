/*
 * Implements the payment edits of the working note on the buffers gathered in BuffersPagamento:
 * the header (cabecalho), the installments (parcelas) and the single cash entry (vista), with
 * read-only reference buffers searched by code. Every write goes through poe, so a column a buffer
 * lacks is skipped instead of failing, and most edits go through edita, which appends a row when
 * the buffer is empty. The lookups and clear buttons are plain tables (buscasPagamento,
 * limpezasPagamento) that aplicaBusca and limpa interpret, picking the installment or cash buffer
 * by the entry's parcela flag. alteraTipoPagamento, adicionaVencimento and the lookups flagged
 * posta post their rows; the other edits here do not.
 */
#include "pagamento.h"

#include "arredondamento.h"
#include "consulta_padrao.h"
#include "dataset.h"
#include "textos_carga.h"

#include <algorithm>

namespace nidral {

namespace {

// Column names are ASCII literals, converted as Latin-1.
QString n(const char* c) { return QString::fromLatin1(c); }

// Trimmed text of the current row; empty for a null buffer, an empty one or a column it lacks, so
// callers can compare without checking.
QString txt(const DataSet* ds, const char* campo)
{
    if (!ds || ds->isEmpty() || !ds->hasField(n(campo)))
        return {};
    return ds->asString(n(campo)).trimmed();
}

// The row of a reference buffer whose key column holds `chave`; -1 when none.
int linhaDe(const DataSet* ds, const char* colunaChave, const QString& chave)
{
    // An empty key, an inactive buffer or a missing key column (c < 0 stops the loop at once) all
    // give -1; otherwise a linear scan comparing trimmed text, first match wins.
    if (!ds || !ds->active() || chave.isEmpty())
        return -1;
    const int c = ds->fieldIndex(n(colunaChave));
    for (int l = 0, total = ds->recordCount(); c >= 0 && l < total; ++l)
        if (ds->valueAt(l, c).toString().trimmed() == chave)
            return l;
    return -1;
}

// Pairs with linhaDe: a row of -1 or an unknown column gives an invalid QVariant, which poe then
// writes as null.
QVariant valorEm(const DataSet* ds, int linha, const char* coluna)
{
    const int c = ds ? ds->fieldIndex(n(coluna)) : -1;
    return c < 0 || linha < 0 ? QVariant() : ds->valueAt(linha, c);
}

// Skipping absent columns lets the same code write to the installment and cash buffers, whose
// column sets differ.
void poe(DataSet& ds, const QString& campo, const QVariant& v)
{
    if (ds.hasField(campo))
        ds.setValue(campo, v);
}

// Writes then land on the current row, or on a new first row when there is none.
void edita(DataSet& ds)
{
    if (ds.isEmpty())
        ds.append();
    else if (!ds.isEditing())
        ds.edit();
}

// Strips only leading spaces; tabs and trailing blanks stay.
QString semBrancosIniciais(QString s)
{
    while (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    return s;
}

// The launch type `tipo` of CAD_TPLANC into the row, when it is there.
void tipoLancamento(const BuffersPagamento& b, DataSet& ds, const char* tipo)
{
    // The reference buffer's key is Tipo_de_Lancamento, but the row receives it as
    // Tipo_do_Lancamento; an unknown code leaves both columns as they were.
    const int l = linhaDe(b.tiposLancamento, "Tipo_de_Lancamento", n(tipo));
    if (l < 0)
        return;
    poe(ds, n("Tipo_do_Lancamento"), valorEm(b.tiposLancamento, l, "Tipo_de_Lancamento"));
    poe(ds, n("Descricao_do_Lancamento"), valorEm(b.tiposLancamento, l, "Descricao_do_Lancamento"));
}

void documentoDoCabecalho(const BuffersPagamento& b, DataSet& ds)
{
    // Copies from the header's current row; cabecalho must not be null.
    for (const char* c : {"Codigo_do_Documento", "Tipo_do_Documento", "Serie_do_Documento", "Numero_do_Documento"})
        poe(ds, n(c), b.cabecalho->value(n(c)));
}

} // namespace

bool alteraTipoPagamento(const BuffersPagamento& b, const QString& tipo, const QString& descricao,
                         const std::function<bool(const QString&)>& confirma)
{
    DataSet& ec = *b.cabecalho;
    // Trimmed comparison, so "P " and "P" count as the same kind: nothing is asked or changed and
    // false is returned.
    if (ec.isEmpty() || tipo.trimmed() == txt(&ec, "Tipo_de_Pagamento"))
        return false;
    // Without a confirma callback the change goes ahead unasked; a refusal leaves every buffer
    // untouched.
    if (confirma && !confirma(QString::fromUtf8(kConfirmaTipoPagamento)))
        return false;
    DataSet& cp = *b.parcelas;
    // A pending edit is cancelled, not posted, because every installment is deleted right after,
    // whatever the new kind.
    if (cp.isEditing())
        cp.cancel();
    while (!cp.isEmpty()) {
        cp.first();
        cp.deleteRecord();
    }
    // The payable titles are emptied only when the buffer is given, the parameter lookup exists
    // and Atualiza_Contas_Pagar is "S".
    if (b.titulos && b.parametro && b.parametro(n("Atualiza_Contas_Pagar")).trimmed() == QLatin1String("S")) {
        if (b.titulos->isEditing())
            b.titulos->cancel();
        b.titulos->emptyDataSet();
    }
    if (!ec.isEditing())
        ec.edit();
    ec.setValue(n("Tipo_de_Pagamento"), tipo.trimmed());
    ec.setValue(n("Descricao_Tipo_Pagamento"), descricao);
    // Posted before the new rows are built, so they read the header as it now stands.
    ec.post();
    if (tipo.trimmed() == QLatin1String("V")) {
        DataSet& cv = *b.vista;
        // edita reuses an existing cash row rather than adding a second one; its value becomes the
        // note's total (Valor_Nota_Fiscal).
        edita(cv);
        poe(cv, n("Codigo_da_Empresa"), ec.value(n("Codigo_da_Empresa")));
        tipoLancamento(b, cv, "V");
        documentoDoCabecalho(b, cv);
        poe(cv, n("Valor"), ec.value(n("Valor_Nota_Fiscal")));
        cv.post();
    } else if (tipo.trimmed() == QLatin1String("P")) {
        // Any kind other than "V" or "P" only changes the header and clears the installments.
        adicionaVencimento(b);
    }
    return true;
}

int adicionaVencimento(const BuffersPagamento& b)
{
    DataSet& cp = *b.parcelas;
    DataSet& ec = *b.cabecalho;
    // A pending edit is posted first so its values count for the highest number and can serve as
    // the model row.
    if (cp.isEditing())
        cp.post();
    if (cp.isEmpty()) {
        cp.append();
        cp.setValue(n("Sequencia_do_Lancamento"), 1);
        // The cash account comes from the company's parameters; without the callback, or when the
        // code is not in COR_CONTA, account and description stay empty.
        const QString caixa = b.parametro ? b.parametro(n("Codigo_Conta_Caixa")).trimmed() : QString();
        const int l = linhaDe(b.contas, "Codigo_da_Conta", caixa);
        if (l >= 0) {
            poe(cp, n("Codigo_da_Conta"), valorEm(b.contas, l, "Codigo_da_Conta"));
            poe(cp, n("Descricao_da_Conta"), valorEm(b.contas, l, "Descricao_da_Conta"));
        }
        tipoLancamento(b, cp, "C");
        documentoDoCabecalho(b, cp);
        // For example Tipo "NF", Serie "1", Numero "123" give "REF. NF/1/123"; the pieces come
        // from the header, not from this row.
        poe(cp, n("Observacoes"), QStringLiteral("REF. ") + txt(&ec, "Tipo_do_Documento") + QStringLiteral("/")
                                      + txt(&ec, "Serie_do_Documento") + QStringLiteral("/")
                                      + txt(&ec, "Numero_do_Documento"));
        poe(cp, n("Data_Competencia"), ec.value(n("Data_de_Emissao")));
        // The emitter's plan of accounts and cost centre, written under the same column names;
        // empty when no emitter is registered.
        for (auto i = b.emitente.cbegin(); i != b.emitente.cend(); ++i)
            poe(cp, i.key(), i.value());
        cp.post();
        return 1;
    }
    // The model is the last row; the new one is numbered after the highest
    // number in use, so a deleted installment never gives two the same number.
    const int cSeq = cp.fieldIndex(n("Sequencia_do_Lancamento"));
    int maior = 0;
    for (int l = 0, total = cp.recordCount(); l < total; ++l)
        maior = std::max(maior, cp.valueAt(l, cSeq).toInt());
    const int ultima = cp.recordCount() - 1;
    // The due date, date to pay and discount are not in this list, so a copied installment starts
    // without them.
    static const char* const copiadas[] = {
        "Codigo_da_Conta", "Descricao_da_Conta", "Tipo_da_Conta", "Tipo_do_Lancamento", "Descricao_do_Lancamento",
        "Codigo_do_Documento", "Numero_do_Documento", "Tipo_do_Documento", "Serie_do_Documento", "Valor_do_Documento",
        "Tipo_do_Pagamento", "Descricao_Tipo_Pagamento", "Codigo_CCusto", "Descricao_CCusto", "Codigo_Plano_Conta",
        "Descricao_Plano_Conta", "Multa", "Taxa_de_Juros", "Tipo_Taxa_de_Juros", "NDias_Taxa_de_Juros", "Observacoes",
        "Data_Competencia", "Tipo_de_Operacao", "Descricao_Operacao"};
    // Read before append, while ultima still points at the model row.
    QList<QPair<QString, QVariant>> valores;
    for (const char* c : copiadas) {
        const int i = cp.fieldIndex(n(c));
        if (i < 0)
            continue;
        QVariant v = cp.valueAt(ultima, i);
        const TipoCampo t = cp.field(i).tipo;
        // Float and currency values are rounded with ArredondaPar to four decimals; nulls stay
        // null.
        if ((t == TipoCampo::Flutuante || t == TipoCampo::Moeda) && !v.isNull())
            v = ArredondaPar(v.toDouble(), 4);
        valores.append({n(c), v});
    }
    cp.append();
    // For example rows numbered 1 and 3 (2 deleted) give maior 3, so the new one is 4.
    cp.setValue(n("Sequencia_do_Lancamento"), maior + 1);
    for (const auto& [campo, v] : valores)
        cp.setValue(campo, v);
    cp.post();
    return maior + 1;
}

void vencimentoAlterado(DataSet& cp)
{
    // An empty buffer or an invalid due date leaves the date to pay as it was.
    if (cp.isEmpty())
        return;
    const QDate vencimento = cp.asDate(n("Data_de_Vencimento"));
    if (!vencimento.isValid())
        return;
    if (!cp.isEditing())
        cp.edit();
    // The row is left in edit; the screen posts it.
    cp.setValue(n("Data_a_Pagar"), proximoDiaUtil(vencimento));
}

bool tipoContaVistaAlterado(DataSet& cv)
{
    if (cv.isEmpty())
        return false;
    // Only account type "C" keeps the cheque columns; for any other type text columns become ""
    // and date columns null.
    const bool cheque = txt(&cv, "Tipo_da_Conta") == QLatin1String("C");
    if (!cheque) {
        if (!cv.isEditing())
            cv.edit();
        poe(cv, n("Numero_do_Cheque"), QString());
        poe(cv, n("Data_Cheque_Descontado"), QVariant());
        poe(cv, n("Cheque_Pre_Datado"), QString());
        poe(cv, n("Data_Cheque_Pre_Datado"), QVariant());
    }
    return cheque;
}

bool preDatadoAlterado(DataSet& cv)
{
    if (cv.isEmpty())
        return false;
    // Only "S" counts as checked; otherwise the pre-dated date is nulled and the number and other
    // cheque data stay.
    const bool marcado = txt(&cv, "Cheque_Pre_Datado") == QLatin1String("S");
    if (!marcado) {
        if (!cv.isEditing())
            cv.edit();
        poe(cv, n("Data_Cheque_Pre_Datado"), QVariant());
    }
    return marcado;
}

void aplicaContaParcela(const BuffersPagamento& b, const LinhaEscolhida& conta)
{
    DataSet& cp = *b.parcelas;
    edita(cp);
    // A freshly appended row has sequence 0 and becomes 1, as the first installment would be.
    if (cp.asInteger(n("Sequencia_do_Lancamento")) == 0)
        cp.setValue(n("Sequencia_do_Lancamento"), 1);
    for (const char* c : {"Codigo_da_Conta", "Descricao_da_Conta", "Tipo_da_Conta"})
        poe(cp, n(c), conta.value(n(c)));
    const QString tipoConta = conta.value(n("Tipo_da_Conta")).toString().trimmed();
    QString operacao = txt(&cp, "Tipo_de_Operacao");
    // Account type "X" forces operation "06" and "C" forces "05"; any other type keeps the row's
    // current operation.
    if (tipoConta == QLatin1String("X"))
        operacao = n("06");
    else if (tipoConta == QLatin1String("C"))
        operacao = n("05");
    poe(cp, n("Tipo_de_Operacao"), operacao);
    const int l = linhaDe(b.tiposOperacao, "Tipo_de_Operacao", operacao);
    // The description is looked up only when the operation exists in CAD_TPOPERAC; otherwise the
    // previous description stays.
    if (l >= 0)
        poe(cp, n("Descricao_Operacao"), valorEm(b.tiposOperacao, l, "Descricao_Operacao"));
    poe(cp, n("Tipo_do_Lancamento"), QString());
    poe(cp, n("Descricao_do_Lancamento"), QString());
    // The seven columns just written (account, its type, the operation and the cleared launch
    // type) are handed to AplicaATodos with the row.
    AplicaATodos(cp, {n("Codigo_da_Conta"), n("Descricao_da_Conta"), n("Tipo_da_Conta"), n("Tipo_de_Operacao"),
                      n("Descricao_Operacao"), n("Tipo_do_Lancamento"), n("Descricao_do_Lancamento")});
}

void aplicaContaVista(const BuffersPagamento& b, const LinhaEscolhida& conta)
{
    DataSet& cv = *b.vista;
    const QString codigo = conta.value(n("Codigo_da_Conta")).toString().trimmed();
    // Choosing the account already on the cash row does nothing, so its operation and launch type
    // survive; an empty buffer always takes the new account.
    if (!cv.isEmpty() && codigo == txt(&cv, "Codigo_da_Conta"))
        return;
    edita(cv);
    for (const char* c : {"Codigo_da_Conta", "Descricao_da_Conta", "Tipo_da_Conta"})
        poe(cv, n(c), conta.value(n(c)));
    for (const char* c : {"Tipo_de_Operacao", "Descricao_Operacao", "Tipo_do_Lancamento", "Descricao_do_Lancamento"})
        poe(cv, n(c), QString());
}

QString textoHistorico(const QString& historico, const DataSet& cv, const DataSet& ec)
{
    QString t = historico;
    // Both account placeholders take the cash entry's account description. For example "PAGTO
    // *TPDOCTO* *DOCTO*" with NF, 1 and 123 becomes "PAGTO NF/1 123".
    t.replace(QStringLiteral("*CHEQUE*"), txt(&cv, "Numero_do_Cheque"));
    t.replace(QStringLiteral("*CONTDEST*"), txt(&cv, "Descricao_da_Conta"));
    t.replace(QStringLiteral("*CONTORIG*"), txt(&cv, "Descricao_da_Conta"));
    t.replace(QStringLiteral("*TPDOCTO*"), txt(&ec, "Tipo_do_Documento") + QStringLiteral("/") + txt(&ec, "Serie_do_Documento"));
    t.replace(QStringLiteral("*DOCTO*"), txt(&ec, "Numero_do_Documento"));
    return t;
}

void aplicaHistorico(const BuffersPagamento& b, const LinhaEscolhida& historico)
{
    DataSet& cv = *b.vista;
    edita(cv);
    // The stored description has its placeholders already filled from the cash row's cheque and
    // account as they are now; later edits to those do not update it.
    poe(cv, n("Codigo_do_Historico"), historico.value(n("Codigo_do_Historico")));
    poe(cv, n("Descricao_do_Historico"),
        textoHistorico(historico.value(n("Descricao_do_Historico")).toString(), cv, *b.cabecalho));
}

const QList<BuscaPagamento>& buscasPagamento()
{
    using C = QList<QPair<QString, QString>>;
    // Each pair is (column written, column read from the chosen row); these locals are read only
    // by the first call, which builds the static list.
    const C documento{{n("Codigo_do_Documento"), n("Codigo_do_Documento")},
                      {n("Tipo_do_Documento"), n("Tipo_do_Documento")},
                      {n("Serie_do_Documento"), n("Serie_do_Documento")}};
    // The chosen row holds Tipo_de_Lancamento; the entry's column is Tipo_do_Lancamento.
    const C lancamento{{n("Tipo_do_Lancamento"), n("Tipo_de_Lancamento")},
                       {n("Descricao_do_Lancamento"), n("Descricao_do_Lancamento")}};
    const C plano{{n("Codigo_Plano_Conta"), n("Codigo_Plano_Conta")}, {n("Descricao_Plano_Conta"), n("Descricao_Plano_Conta")}};
    const C centro{{n("Codigo_CCusto"), n("Codigo_CCusto")}, {n("Descricao_CCusto"), n("Descricao_CCusto")}};
    // Fields in order: caption, installment sheet, lookup kind, columns, strip leading blanks,
    // apply to all, post. Every installment lookup is applied to all rows, only the installment
    // plan of accounts is also posted, and the cash plan and cost centre strip leading blanks.
    static const QList<BuscaPagamento> b{
        {QStringLiteral("Busca Tipo do Documento"), true, tpiTpDoctosEP, documento, false, true, false},
        {QStringLiteral("Busca Tipo do Documento"), false, tpiTpDoctos, documento, false, false, false},
        {QStringLiteral("Busca Tipo do Lançamento"), true, tpiTpLancEP, lancamento, false, true, false},
        {QStringLiteral("Busca Tipo do Lançamento"), false, tpiTpLancEV, lancamento, false, false, false},
        {QStringLiteral("Busca Tipo de Operação"), false, tpiTpOperacEV,
         {{n("Tipo_de_Operacao"), n("Tipo_de_Operacao")}, {n("Descricao_Operacao"), n("Descricao_Operacao")}}, false, false,
         false},
        {QStringLiteral("Busca Tipo de Pagamento"), true, tpiTpPagtoEP,
         {{n("Tipo_do_Pagamento"), n("Tipo_do_Pagamento")}, {n("Descricao_Tipo_Pagamento"), n("Descricao_Tipo_Pagamento")}},
         false, true, false},
        {QStringLiteral("Busca Plano de Contas"), true, tpiPlContasEP, plano, true, true, true},
        {QStringLiteral("Busca Plano de Contas"), false, tpiPlContas, plano, true, false, false},
        {QStringLiteral("Busca Centro de Custo"), true, tpiCCustoEP, centro, false, true, false},
        {QStringLiteral("Busca Centro de Custo"), false, tpiCCusto, centro, true, false, false},
        {QStringLiteral("Busca Tipo Taxa de Juros"), true, tpiTxJurosEP,
         {{n("Tipo_Taxa_de_Juros"), n("Codigo")}, {n("NDias_Taxa_de_Juros"), n("Tipo")}}, false, true, false},
    };
    return b;
}

void aplicaBusca(const BuffersPagamento& b, const BuscaPagamento& busca, const LinhaEscolhida& escolhido)
{
    DataSet& ds = busca.parcela ? *b.parcelas : *b.vista;
    edita(ds);
    QStringList colunas;
    for (const auto& [alvo, origem] : busca.colunas) {
        QVariant v = escolhido.value(origem);
        // Only the interest-kind lookup's days column is derived: "M" gives 30, an unknown letter
        // null.
        if (busca.tipo == tpiTxJurosEP && alvo == QLatin1String("NDias_Taxa_de_Juros")) {
            // The interest kinds' days: "D" 1, "M" 30, "A" 365.
            const QString k = escolhido.value(n("Codigo")).toString().trimmed();
            v = k == QLatin1String("D") ? 1 : k == QLatin1String("M") ? 30 : k == QLatin1String("A") ? 365 : QVariant();
        } else if (busca.semBrancos && v.typeId() == QMetaType::QString) {
            v = semBrancosIniciais(v.toString());
        }
        poe(ds, alvo, v);
        colunas << alvo;
    }
    if (busca.aplicaTodos)
        AplicaATodos(ds, colunas);
    // posta only posts a row still in edit; without it the row stays open for the screen.
    if (busca.posta && ds.isEditing())
        ds.post();
}

const QList<LimpezaPagamento>& limpezasPagamento()
{
    // Captions repeat across the two sheets; the installment and cash entries differ by the
    // parcela flag and sometimes by the columns.
    static const QList<LimpezaPagamento> l{
        {QStringLiteral("Conta Limpar"), true,
         {n("Codigo_da_Conta"), n("Descricao_da_Conta"), n("Tipo_da_Conta"), n("Tipo_de_Operacao"), n("Descricao_Operacao"),
          n("Tipo_do_Lancamento"), n("Descricao_do_Lancamento")}},
        {QStringLiteral("Tipo do Lançamento Limpar"), true, {n("Tipo_do_Lancamento"), n("Descricao_do_Lancamento")}},
        {QStringLiteral("Plano de Contas Limpar"), true, {n("Codigo_Plano_Conta"), n("Descricao_Plano_Conta")}},
        {QStringLiteral("Centro de Custo Limpar"), true, {n("Codigo_CCusto"), n("Descricao_CCusto")}},
        {QStringLiteral("Tipo do Documento Limpar"), true,
         {n("Codigo_do_Documento"), n("Tipo_do_Documento"), n("Serie_do_Documento")}},
        {QStringLiteral("Tipo de Pagamento Limpar"), true, {n("Tipo_do_Pagamento"), n("Descricao_Tipo_Pagamento")}},
        {QStringLiteral("Tipo Taxa de Juros Limpar"), true, {n("Tipo_Taxa_de_Juros"), n("NDias_Taxa_de_Juros")}},
        {QStringLiteral("Conta Limpar"), false, {n("Codigo_da_Conta"), n("Descricao_da_Conta"), n("Tipo_da_Conta")}},
        {QStringLiteral("Tipo de Operação Limpar"), false, {n("Tipo_de_Operacao"), n("Descricao_Operacao")}},
        {QStringLiteral("Tipo do Lançamento Limpar"), false, {n("Tipo_do_Lancamento"), n("Descricao_do_Lancamento")}},
        {QStringLiteral("Tipo do Documento Limpar"), false,
         {n("Codigo_do_Documento"), n("Tipo_do_Documento"), n("Serie_do_Documento")}},
        {QStringLiteral("Limpar Plano de Contas"), false, {n("Codigo_Plano_Conta"), n("Descricao_Plano_Conta")}},
        {QStringLiteral("Limpar Centro de Custo"), false, {n("Codigo_CCusto"), n("Descricao_CCusto")}},
        {QStringLiteral("Limpar Histórico"), false, {n("Codigo_do_Historico"), n("Descricao_do_Historico")}},
    };
    return l;
}

void limpa(const BuffersPagamento& b, const LimpezaPagamento& limpeza)
{
    DataSet& ds = limpeza.parcela ? *b.parcelas : *b.vista;
    // An empty buffer has nothing to clear and gets no new row.
    if (ds.isEmpty())
        return;
    if (!ds.isEditing())
        ds.edit();
    for (const QString& c : limpeza.colunas) {
        const int i = ds.fieldIndex(c);
        if (i < 0)
            continue;
        // Text columns become "" and other types null; the row is left in edit.
        ds.setValue(i, ds.field(i).tipo == TipoCampo::Texto ? QVariant(QString()) : QVariant());
    }
}

} // namespace nidral
