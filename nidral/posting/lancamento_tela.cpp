/*
 * Posts the screen core's loaded note and builds the two questions asked before it. The posting
 * takes its context from the core, marks the screen busy, runs, then hides the progress bar and
 * clears the busy mark. The signature question is empty when the signature is conferida.
 */
#include "lancamento_tela.h"

#include "dataset.h"
#include "log.h"
#include "nucleo_nidral.h"

namespace nidral {

ResultadoLancamento lancaNotaCarregada(NucleoNidral& nucleo)
{
    auto c = contextoDoNucleo(nucleo);
    DataSet& ei = nucleo.nota().buffer(NotaTrabalho::NotaEI);
    // An empty item buffer leaves cfoItemAtual empty, so the first row's CFO is used.
    if (!ei.isEmpty()) c->cfoItemAtual = ei.asString(QStringLiteral("CFO")).trimmed();
    c->progresso = nucleo.progresso;
    if (nucleo.ocupado) nucleo.ocupado(true);
    LancamentoNota lancamento(*c);
    const ResultadoLancamento r = lancamento.executa();
    // The screen comes back as after any posting, whatever its outcome.
    if (nucleo.progresso) nucleo.progresso(0, 0);
    if (nucleo.ocupado) nucleo.ocupado(false);
    return r;
}

QString perguntaAssinatura(NucleoNidral& nucleo)
{
    const ResultadoAssinatura& a = nucleo.nota().Assinatura;
    if (a.conferida())
        return {};
    return QStringLiteral("Assinatura digital: ") + a.texto() + (a.motivo.isEmpty() ? QString() : QStringLiteral(" - ") + a.motivo)
        + QStringLiteral("\r\nImportar mesmo assim ?");
}

QString perguntaConfirmacao(NucleoNidral& nucleo)
{
    DataSet& ec = nucleo.nota().buffer(NotaTrabalho::NotaEC);
    const QString rotulo = nucleo.modo().rotulo.isEmpty() ? QStringLiteral("NF-e") : nucleo.modo().rotulo;
    // The padding counts the trailing " ?": number "12" gives "12 ?", padded to "0012 ?".
    return QStringLiteral("Confirma Importar ") + rotulo + QLatin1Char(' ')
        + (ec.asString(QStringLiteral("Numero_do_Documento")).trimmed() + QStringLiteral(" ?")).rightJustified(6, QLatin1Char('0'));
}

} // namespace nidral
