/*
 * Adds a lot row to the order's lots data set. The sequence comes from the rows already loaded,
 * the lot and the payment terms are required, and a failed store leaves no half-filled row behind.
 */
#include "lote.h"

#include "dataset.h"

const char* const MsgLoteIncompleto = "Informe o Lote e a Condição de Pagamento !";

QString ProximaSequenciaLote(const DataSet& lotes)
{
    int maior = 0;
    const int seq = lotes.fieldIndex(QStringLiteral("SEQUENCIA"));
    for (int i = 0; i < lotes.recordCount(); ++i)
        maior = std::max(maior, lotes.valueAt(i, seq).toString().trimmed().toInt());
    // A highest sequence of 7 gives "08". An empty set, or sequences that are not numbers, give
    // "01". A highest of 99 gives "100", since 2 is only the minimum width.
    return QStringLiteral("%1").arg(maior + 1, 2, 10, QLatin1Char('0'));
}

void AdicionaLote(DataSet& lotes, const QString& lote, const QString& condicao, const QString& observacao)
{
    if (lote.trimmed().isEmpty() || condicao.trimmed().isEmpty())
        throw ErroDataSet(QString::fromUtf8(MsgLoteIncompleto));
    const QString sequencia = ProximaSequenciaLote(lotes);
    lotes.append();
    try {
        lotes.setValue(QStringLiteral("SEQUENCIA"), sequencia);
        lotes.setValue(QStringLiteral("DESCRICAO_NUM_LOTE"), lote.trimmed());
        lotes.setValue(QStringLiteral("DESCRICAO_COND_PAGTO"), condicao.trimmed());
        lotes.setValue(QStringLiteral("OBSERVACAO"), observacao.trimmed());
        lotes.post();
    } catch (...) {
        // Cancelling drops the appended row, so a failed store leaves the set as it was before the
        // call.
        if (lotes.isEditing()) lotes.cancel();
        throw;
    }
}
