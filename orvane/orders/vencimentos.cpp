/*
 * Builds the due-date rows of an order and writes them to a data set. Both generators turn a
 * composition string into day counts with elementos, make one Parcela per instalment dated from
 * the issue date, then split the note value across the rows with DivideValor; GeraVencimentos can
 * also split a commission. GravaVencimentos empties the data set and appends one posted row per
 * Parcela. SubstituiVencimentos runs that inside a Transacao that is committed only after every
 * row is written. A composition must pass ComposicaoValida before elementos reads it, because
 * QString::toInt turns a non-numeric part into 0.
 */
#include "vencimentos.h"

#include "arredondamento.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "transacao.h"

#include <QRegularExpression>

const char* const MsgComposicaoInvalida = "Formato da Composicao de Dias Invalido !\r\nExemplo= 30/60/90";
const char* const MsgParcelasNaoConferem = "Número de parcelas não confere com composição de dias!";

namespace {

// Zero-padded to at least two digits: 3 gives "03", 12 gives "12", and 100 keeps all three digits.
QString sequencia(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

// "30/60/90" gives 30, 60, 90. An empty composition gives an empty list, which the generators read
// as having no day count.
QList<int> elementos(const QString& composicao)
{
    QList<int> dias;
    if (composicao.isEmpty())
        return dias;
    for (const QString& parte : composicao.split(QLatin1Char('/')))
        dias << parte.toInt();
    return dias;
}

// Setting dias marks the row as day-based, and the ordering pass in GeraVencimentos moves only
// rows whose dias is null.
Parcela emDias(int i, const QDate& emissao, int dias)
{
    Parcela p;
    p.sequencia = sequencia(i);
    p.dias = dias;
    p.data = emissao.addDays(dias);
    return p;
}

// The k-th instalment of an interval: k × step days, or k months later (same day of
// the month, its last day when the month is shorter) with no day count.
Parcela intervalo(int i, const EntradaVencimentos& e, int k, int passo)
{
    // Day-based: with a step of 30, k = 2 gives 60 days after issue.
    if (!e.datasMensais)
        return emDias(i, e.emissao, k * passo);
    // Month-based: dias stays a null QVariant. That marks the row for the ordering pass and is
    // written as a null NUMERO_DE_DIAS.
    Parcela p;
    p.sequencia = sequencia(i);
    p.data = e.emissao.addMonths(k);
    return p;
}

// Value and commission are each split over the same count, so row i gets part i of both, and each
// rounding remainder lands on the last row.
void distribuiValores(QList<Parcela>& parcelas, double total, double comissaoTotal)
{
    const QList<double> valores = DivideValor(total, int(parcelas.size()));
    const QList<double> comissoes = DivideValor(comissaoTotal, int(parcelas.size()));
    for (int i = 0; i < parcelas.size(); ++i) {
        parcelas[i].valor = valores[i];
        parcelas[i].comissao = comissoes[i];
    }
}

// Gives a plan with valido false, the message as UTF-8 text and an empty parcelas list.
PlanoVencimentos invalido(const char* mensagem)
{
    PlanoVencimentos p;
    p.erro = QString::fromUtf8(mensagem);
    return p;
}

} // namespace

bool ComposicaoValida(const QString& composicao)
{
    // Anchored at both ends: "30/60" passes, while "30/", "/30", "30 /60" and "30-60" fail.
    static const QRegularExpression formato(QStringLiteral("^[0-9]+(/[0-9]+)*$"));
    return composicao.isEmpty() || formato.match(composicao).hasMatch();
}

QList<double> DivideValor(double total, int n)
{
    QList<double> partes;
    // A count of 0 or less gives an empty list.
    if (n <= 0)
        return partes;
    // Each part is total/n passed through NDecimal(2, …). The last part takes total − n·v, so the
    // parts add back up to total: 100 over 3 gives two parts of v and a last part of v + (100 −
    // 3v).
    const double v = NDecimal(2, total / n);
    for (int i = 0; i < n; ++i)
        partes << v;
    partes.last() = v + (total - n * v);
    return partes;
}

PlanoVencimentos GeraVencimentos(const EntradaVencimentos& e)
{
    // Checked before elementos, which would read any non-digit part as 0.
    if (!ComposicaoValida(e.composicao))
        return invalido(MsgComposicaoInvalida);
    const QList<int> d = elementos(e.composicao);
    PlanoVencimentos plano;
    QList<Parcela>& ps = plano.parcelas;
    if (d.isEmpty()) {
        // No day count: every instalment falls on the issue date.
        for (int i = 1; i <= std::max(1, e.parcelas); ++i)
            ps << emDias(i, e.emissao, 0);
    } else if (d.size() == 1) {
        // A single element with several instalments is a step: "30" with 3 instalments gives 30,
        // 60 and 90 days, or 1, 2 and 3 months after issue when datasMensais is set. A count of 1
        // or less gives one row at that day count.
        if (e.parcelas > 1) {
            for (int i = 1; i <= e.parcelas; ++i)
                ps << intervalo(i, e, i, d[0]);
        } else {
            ps << emDias(1, e.emissao, d[0]);
        }
    } else if (d.size() == 2 && e.parcelas >= 3) {
        // The first element is the first instalment; the second is the step of the rest.
        ps << emDias(1, e.emissao, d[0]);
        // "10/30" with 4 instalments gives 10 days, then 30, 60 and 90 days (k = i − 1), or 1, 2
        // and 3 months later.
        for (int i = 2; i <= e.parcelas; ++i)
            ps << intervalo(i, e, i - 1, d[1]);
    } else {
        // Every other case, including two elements with fewer than three instalments, gives one
        // row per element and ignores e.parcelas.
        for (int i = 1; i <= d.size(); ++i)
            ps << emDias(i, e.emissao, d[i - 1]);
    }
    // A month-based instalment counted from the issue date can fall before the one in
    // days ahead of it (from 31/01, "30/60": 01/03 then 29/02): it takes that date instead,
    // so due dates never go backwards.
    for (int i = 1; i < ps.size(); ++i)
        if (ps[i].dias.isNull() && ps[i].data < ps[i - 1].data)
            ps[i].data = ps[i - 1].data;
    // The commission is a percentage of the note value: 5 % of 1000.00 gives 50.00. It is then
    // split the same way as the value.
    const double comissao = e.calculaComissao ? NDecimal(2, e.comissao * e.valorNota / 100.0) : 0.0;
    distribuiValores(ps, e.valorNota, comissao);
    plano.valido = true;
    return plano;
}

PlanoVencimentos GeraVencimentosFechamento(const EntradaVencimentos& entrada)
{
    EntradaVencimentos e = entrada;
    PlanoVencimentos plano;
    // With no merchandise there is a single instalment on the issue day, and zeraComposicao tells
    // the caller to write that back to the header.
    if (e.valorMercadoria <= 0) {
        e.parcelas = 1;
        e.composicao = QStringLiteral("0");
        plano.zeraComposicao = true;
    }
    // Payment type "O", in either case, gives a valid plan with no rows before the composition is
    // checked.
    if (e.tipoPagamento.toUpper() == QLatin1String("O")) {
        plano.valido = true;
        return plano;
    }
    QString composicao = e.composicao;
    static const QRegularExpression numero(QStringLiteral("^[0-9]+$"));
    // A lone day count with several instalments becomes its multiples: "30" with 3 gives
    // "30/60/90", and "0" with 3 gives "0/0/0".
    if (numero.match(composicao).hasMatch() && e.parcelas > 1) {
        const int d = composicao.toInt();
        QStringList multiplos;
        for (int k = 1; k <= e.parcelas; ++k)
            multiplos << QString::number(k * d);
        composicao = multiplos.join(QLatin1Char('/'));
    }
    if (!ComposicaoValida(composicao))
        return invalido(MsgComposicaoInvalida);
    // The number of elements must equal the instalment count. An empty composition counts as one
    // element, so it passes only with a single instalment.
    if (composicao.count(QLatin1Char('/')) + 1 != e.parcelas)
        return invalido(MsgParcelasNaoConferem);
    const QList<int> d = elementos(composicao);
    // The instalment count is used only for an empty composition, and the check above has already
    // made that count 1.
    const int n = d.isEmpty() ? std::max(1, e.parcelas) : int(d.size());
    for (int i = 1; i <= n; ++i)
        plano.parcelas << emDias(i, e.emissao, d.isEmpty() ? 0 : d[i - 1]);
    // There is no commission at closing, so every row gets 0.
    distribuiValores(plano.parcelas, e.valorNota, 0.0);
    plano.valido = true;
    return plano;
}

double SomaVencimentos(const DataSet& vencimentos)
{
    double soma = 0;
    // An inactive data set sums to 0. Otherwise VALOR is added from every record, and a null value
    // counts as 0.
    if (!vencimentos.active())
        return soma;
    const int valor = vencimentos.fieldIndex(QStringLiteral("VALOR"));
    for (int i = 0; i < vencimentos.recordCount(); ++i)
        soma += vencimentos.valueAt(i, valor).toDouble();
    return soma;
}

QString ProximaSequencia(const DataSet& ds)
{
    int maior = 0;
    const int seq = ds.fieldIndex(QStringLiteral("SEQUENCIA"));
    for (int i = 0; i < ds.recordCount(); ++i)
        maior = std::max(maior, ds.valueAt(i, seq).toString().trimmed().toInt());
    return sequencia(maior + 1);
}

void GravaVencimentos(DataSet& v, const QList<Parcela>& parcelas, const QString& forma, const QString& nomeCartao,
                      const QString& numeroCartao)
{
    // A pending edit is cancelled, not posted, before the old rows are deleted one at a time from
    // the first.
    if (v.isEditing())
        v.cancel();
    while (!v.isEmpty()) {
        v.first();
        v.deleteRecord();
    }
    // Holder and number are written only for a card form; other forms leave those fields as append
    // created them.
    const bool cartao = FormaCartao(forma);
    for (const Parcela& p : parcelas) {
        v.append();
        try {
            v.setValue(QStringLiteral("SEQUENCIA"), p.sequencia);
            v.setValue(QStringLiteral("NUMERO_DE_DIAS"), p.dias);
            v.setValue(QStringLiteral("DATA"), p.data);
            v.setValue(QStringLiteral("VALOR"), p.valor);
            v.setValue(QStringLiteral("VALOR_DA_COMISSAO"), p.comissao);
            v.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), forma);
            if (cartao) {
                v.setValue(QStringLiteral("NOME_DO_CARTAO"), nomeCartao);
                v.setValue(QStringLiteral("NUMERO_DO_CARTAO"), numeroCartao);
            }
            v.post();
        } catch (...) {
            if (v.isEditing()) v.cancel();
            throw;
        }
    }
    // Leaves the cursor on the first row.
    v.first();
}

void SubstituiVencimentos(TDM_Cupom& dm, const QList<Parcela>& parcelas, const QString& forma, const QString& nomeCartao,
                          const QString& numeroCartao)
{
    // An exception from GravaVencimentos leaves this scope before commit is reached.
    Transacao t(dm.Conexao());
    GravaVencimentos(*dm.VEN_PEDIDOV, parcelas, forma, nomeCartao, numeroCartao);
    t.commit();
}
