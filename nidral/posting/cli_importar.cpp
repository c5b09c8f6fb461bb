/*
 * Parses the command line for the unattended import, opens the back office named by the remaining
 * arguments and imports each XML file through importaDocumento, printing every document's log
 * lines and its outcome. The order is fixed: argument checks, then the back office connection,
 * then the NucleoNidral activation, then the documents. Any failure before the document loop
 * returns 1 or 2 without importing anything. With --json the readable text moves to the error
 * stream and standard output receives a single JSON object holding one entry per document and the
 * three counts.
 */
#include "cli_importar.h"

#include "aplicacao.h"
#include "dm_bde.h"
#include "importacao.h"
#include "log.h"
#include "nucleo_nidral.h"
#include "variante.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace nidral {

namespace {

// Falhou and any value outside the listed cases end in "falhou", so the JSON always gets a text.
QString textoSituacao(ResultadoImportacao::Situacao s)
{
    switch (s) {
    case ResultadoImportacao::Situacao::Importado: return QStringLiteral("importado");
    case ResultadoImportacao::Situacao::JaImportado: return QStringLiteral("ja_importado");
    case ResultadoImportacao::Situacao::Recusado: return QStringLiteral("recusado");
    case ResultadoImportacao::Situacao::Falhou: break;
    }
    return QStringLiteral("falhou");
}

const char* kUso = "uso: nidral [<retaguarda>] --importar <arquivo> --empresa <código> [--natureza <código>]\n"
                   "              [--aceitar-diferencas] [--aceitar-assinatura-invalida] [--json]\n"
                   "     nidral [<retaguarda>] --importar-pasta <pasta> --empresa <código> [--natureza <código>]\n"
                   "              [--aceitar-diferencas] [--aceitar-assinatura-invalida] [--json]\n";

} // namespace

bool pedeImportar(const QStringList& a)
{
    // Only the presence of either flag counts here; its value and the other options are checked by
    // executaImportar.
    return a.contains(QStringLiteral("--importar")) || a.contains(QStringLiteral("--importar-pasta"));
}

int executaImportar(const QStringList& argumentos, QTextStream& saida, QTextStream& erros)
{
    // resto collects the arguments that are not options, which then pick the back office through
    // retaguardaDaLinhaDeComando.
    QStringList resto, arquivos;
    QString arquivo, pasta, empresa, natureza;
    bool json = false, aceitaAssinatura = false, aceitarDiferencas = false;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        // An option's value is never the next option: "--empresa --json" lacks it.
        const bool temValor = i + 1 < argumentos.size() && !argumentos[i + 1].startsWith(QLatin1String("--"));
        // An option whose value is missing matches none of these branches and falls into the
        // generic "--" branch below, so it prints the usage and returns 2.
        if (a == QLatin1String("--importar") && temValor) arquivo = argumentos[++i];
        else if (a == QLatin1String("--importar-pasta") && temValor) pasta = argumentos[++i];
        else if (a == QLatin1String("--empresa") && temValor) empresa = argumentos[++i];
        else if (a == QLatin1String("--natureza") && temValor) natureza = argumentos[++i];
        else if (a == QLatin1String("--json")) json = true;
        else if (a == QLatin1String("--aceitar-assinatura-invalida")) aceitaAssinatura = true;
        else if (a == QLatin1String("--aceitar-diferencas")) aceitarDiferencas = true;
        else if (a.startsWith(QLatin1String("--"))) {
            // Any unknown option is a usage error with exit code 2.
            erros << kUso;
            return 2;
        } else resto << a;
    }
    // Exactly one of file or folder is required (both or neither fails), and the company is always
    // required.
    if (arquivo.isEmpty() == pasta.isEmpty() || empresa.isEmpty()) {
        erros << kUso;
        return 2;
    }
    if (!arquivo.isEmpty()) {
        arquivos << arquivo;
    } else {
        const QDir d(pasta);
        if (!d.exists()) {
            erros << "Pasta não encontrada: " << pasta << '\n';
            return 2;
        }
        // Only the folder's own files are listed, sorted by name; the suffix check ignores case,
        // so "A.XML" is taken. An empty folder gives zero counts and exit code 0.
        for (const QFileInfo& f : d.entryInfoList(QDir::Files, QDir::Name))
            if (f.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) arquivos << f.filePath();
    }
    // The process variant is set before the back office parameters are read.
    defineVarianteProcesso(Variante::Nidral);
    FbParametros p;
    QString erro;
    if (!retaguardaDaLinhaDeComando(resto, DiretorioAplicacao(), &p, &erro)) {
        erros << erro << '\n';
        return 1;
    }
    TDM_BDE dm(p);
    if (!dm.sessaoAberta()) {
        erros << dm.erroSessao() << '\n';
        return 1;
    }

    TLog log;
    log.MaxAltura = 1000000;
    NucleoNidral nucleo(dm, log);
    // When activation fails, the log's lines are the only explanation printed, followed by exit
    // code 1.
    if (!nucleo.primeiraAtivacao()) {
        for (const QString& l : log.LtLog()) erros << l << '\n';
        return 1;
    }
    // With --json the readable lines, the summary line included, go to the error stream so
    // standard output holds only the JSON.
    QTextStream& texto = json ? erros : saida;
    QJsonArray documentos;
    int importados = 0, jaImportados = 0, naoImportados = 0;
    for (const QString& a : arquivos) {
        // Each document's lines from a fresh log (what came before was printed
        // already; the load itself starts a fresh one too).
        log.Clear();
        const ResultadoImportacao res =
            importaDocumento(nucleo, a, empresa, DiretorioAplicacao(), natureza, aceitaAssinatura, aceitarDiferencas);
        // The document's log lines are printed before its outcome line.
        for (qsizetype i = 0; i < log.LtLog().size(); ++i) texto << log.LtLog()[i] << '\n';
        const QString nome = QFileInfo(a).fileName();
        switch (res.situacao) {
        case ResultadoImportacao::Situacao::Importado:
            ++importados;
            texto << nome << ": importado no lançamento " << res.numeroLancamento << '\n';
            break;
        case ResultadoImportacao::Situacao::JaImportado:
            ++jaImportados;
            texto << nome << ": já importado no lançamento " << res.numeroLancamento << '\n';
            break;
        // Recusado and Falhou both land here and are counted as not imported.
        default:
            ++naoImportados;
            texto << nome << ": não importado: " << res.motivo << '\n';
            break;
        }
        QJsonObject o;
        o.insert(QStringLiteral("arquivo"), nome);
        o.insert(QStringLiteral("situacao"), textoSituacao(res.situacao));
        o.insert(QStringLiteral("lancamento"), res.numeroLancamento);
        o.insert(QStringLiteral("motivo"), res.motivo);
        o.insert(QStringLiteral("escolhas"), res.escolhas);
        o.insert(QStringLiteral("assinatura"), res.assinatura);
        documentos.append(o);
        // Flushed after each document so progress shows while a folder is still being processed.
        texto.flush();
    }
    texto << "Resumo: " << importados << " importado(s), " << jaImportados << " já importado(s), " << naoImportados
          << " não importado(s)\n";
    if (json) {
        QJsonObject o;
        o.insert(QStringLiteral("documentos"), documentos);
        o.insert(QStringLiteral("importados"), importados);
        o.insert(QStringLiteral("ja_importados"), jaImportados);
        o.insert(QStringLiteral("nao_importados"), naoImportados);
        saida << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
    }
    saida.flush();
    erros.flush();
    // Exit code 0 only when no document was refused or failed; documents skipped as already
    // imported do not count against it.
    return naoImportados == 0 ? 0 : 1;
}

int modoImportar(const QStringList& argumentos)
{
    // Binds the import to the process's standard output and error streams.
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    return executaImportar(argumentos, saida, erros);
}

} // namespace nidral
