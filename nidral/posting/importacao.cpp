/*
 * Imports one NF-e or CT-e file with no clerk and reports the outcome in a ResultadoImportacao. It
 * reads the file once, refuses a CT-e OS, and refuses any document whose access key is already
 * posted. It then loads the document into the nucleus, checks the signature and writes the company
 * into the header. Next it fills the choices from the supplier's last note or from Nidral.ini,
 * validates, and gathers the findings a clerk would have stopped on. Only then does it hand over
 * to LancamentoNota. Every step works on the nucleus's working note buffers, so the load must come
 * before the choices and the checks.
 */
#include "importacao.h"

#include "calculos_revisao.h"
#include "cte_leitor.h"
#include "dataset.h"
#include "diferencas.h"
#include "dm_bde.h"
#include "escolhas.h"
#include "lancamento.h"
#include "log.h"
#include "nfe_leitor.h"
#include "nucleo_nidral.h"
#include "referencias.h"
#include "transacao.h"
#include "validacao_nota.h"

#include <QFile>
#include <QSqlQuery>

#include <optional>

namespace nidral {

// Passes the lookup through to the connection-based overload, which searches EST_NOTAEC and then
// EST_INEC.
QString lancamentoDaChave(NucleoNidral& nucleo, const QString& chave)
{
    return lancamentoDaChave(nucleo.referencias().conexao(), chave);
}

// The emitter is the header's "Codigo" untrimmed and the company its trimmed "Codigo_da_Empresa".
// Nidral.ini is consulted only when the last note gave nothing at all (see EscolhasNota::vazia).
QString preencheComoUltimaVez(NucleoNidral& nucleo, const QString& pastaPrograma)
{
    DataSet& ec = nucleo.nota().buffer(NotaTrabalho::NotaEC);
    if (ec.isEmpty()) return {};
    FbConexao& cx = nucleo.referencias().conexao();
    const QString empresa = ec.asString(QStringLiteral("Codigo_da_Empresa")).trimmed();
    EscolhasNota e = escolhasDaUltimaNota(cx, ec.asString(QStringLiteral("Codigo")), empresa);
    if (e.vazia()) e = escolhasDoIni(cx, pastaPrograma, empresa);
    // Warnings are logged even when the ini also yields nothing and the function returns empty.
    for (const QString& aviso : std::as_const(e.avisos)) nucleo.log().Texto().Atencao(aviso);
    if (e.vazia()) return {};
    aplicaEscolhas(nucleo.nota(), e);
    return e.origem;
}


// The list is built in a fixed order: associations by another supplier's code, then non-blocking
// validation errors, then total differences. Blocking findings are left out because
// importaDocumento refuses those through v.podeImportar.
QStringList achadosSemAtendente(NucleoNidral& nucleo, const ResultadoValidacao& v, bool aceitarDiferencas)
{
    QStringList r;
    DataSet& ec = nucleo.nota().buffer(NotaTrabalho::NotaEC);
    DataSet& ei = nucleo.nota().buffer(NotaTrabalho::NotaEI);
    // The loop leaves the item cursor at eof. The former position is put back only when it still
    // falls within the record count.
    const int atual = ei.recNo();
    for (ei.first(); !ei.eof(); ei.next())
        if (ei.asString(QStringLiteral("Associado_Pelo_Codigo")) == QLatin1String("S"))
            r << QStringLiteral("Em ITENS: Item %1 associado só pelo código do produto %2 de outro fornecedor")
                     .arg(ei.asString(QStringLiteral("Sequencia_do_Lancamento")),
                          ei.asString(QStringLiteral("Codigo_do_Item_Nota")).trimmed());
    if (atual > 0 && atual <= ei.recordCount()) ei.setRecNo(atual);
    // With differences accepted, only the product-code associations can stop the note.
    if (aceitarDiferencas) return r;
    for (const Achado& a : v.achados)
        if (!a.bloqueia && a.tipo == Achado::Tipo::Erro) r << a.mensagem;
    // The cursor is restored again after calculaDiferencas has run over the items.
    const QList<DiferencaTotal> diferencas = calculaDiferencas(ec, ei);
    if (atual > 0 && atual <= ei.recordCount()) ei.setRecNo(atual);
    for (const DiferencaTotal& d : diferencas)
        if (d.temDiferenca())
            r << QStringLiteral("Diferença de totais em %1: %2 (calculado %3, nota %4)")
                     .arg(d.rotulo, formataDiferenca(d.diferenca), formataDiferenca(d.calculado), formataDiferenca(d.nota));
    return r;
}

// Each early return carries a reason. The situation stays Falhou unless a branch sets Recusado or
// JaImportado.
ResultadoImportacao importaDocumento(NucleoNidral& nucleo, const QString& arquivo, const QString& empresa,
                                     const QString& pastaPrograma, const QString& naturezaFrete,
                                     bool aceitaAssinaturaInvalida, bool aceitarDiferencas)
{
    ResultadoImportacao r;
    TLog& log = nucleo.log();
    // The file's root element tells a CT-e from an NF-e.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        r.motivo = QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(arquivo, f.errorString());
        log.Texto().Erro(r.motivo);
        return r;
    }
    const QByteArray conteudo = f.readAll();
    // The kind is decided from the bytes already read, so no second open is needed.
    const bool conhecimento = cte::ehCte(conteudo);
    f.close();
    // A CT-e OS is refused before any parsing.
    if (cte::ehCteOs(conteudo)) {
        r.situacao = ResultadoImportacao::Situacao::Recusado;
        r.motivo = QStringLiteral("CT-e OS não é importado");
        log.Texto().Erro(r.motivo);
        return r;
    }
    std::vector<nfe::Documento> docs;
    QString chave;
    try {
        if (conhecimento) {
            // For a CT-e only the key is taken here. `docs` stays empty, so `lido` below stays
            // null.
            chave = cte::leArquivo(arquivo).chave();
        } else {
            docs = nfe::le(conteudo);
            if (!docs.empty()) chave = docs.front().chave();
        }
    } catch (const std::exception& e) {
        r.motivo = QString::fromUtf8(e.what());
        log.Texto().Erro(r.motivo);
        return r;
    }
    if (!conhecimento && docs.empty()) {
        r.motivo = QStringLiteral("Arquivo sem documento");
        log.Texto().Erro(r.motivo);
        return r;
    }
    // A key already posted is reported with its entry number, and nothing is loaded.
    const QString anterior = lancamentoDaChave(nucleo, chave);
    if (!anterior.isEmpty()) {
        r.situacao = ResultadoImportacao::Situacao::JaImportado;
        r.numeroLancamento = anterior;
        r.motivo = QStringLiteral("Documento já importado no lançamento ") + anterior;
        log.Texto().Atencao(r.motivo);
        return r;
    }
    // What the screen asks when a CT-e is loaded: the booking company and the freight nature.
    nucleo.escolheEmpresaCte = [empresa]() -> std::optional<QString> { return empresa; };
    nucleo.escolheNaturezaFrete = [naturezaFrete]() -> std::optional<QString> {
        return naturezaFrete.isEmpty() ? std::nullopt : std::optional<QString>(naturezaFrete);
    };
    nucleo.defineModo(ModoImportacao::NFe());
    // The document read above is the one loaded and posted: the file is not read again.
    std::shared_ptr<const nfe::Documento> lido;
    // Only the first document of the file is handed to the load; any further ones in `docs` are
    // dropped.
    if (!docs.empty()) lido = std::make_shared<const nfe::Documento>(std::move(docs.front()));
    if (!nucleo.carrega(arquivo, lido, conteudo)) {
        // Posted by another workstation since the look-up above.
        if (const QString outro = lancamentoDaChave(nucleo, chave); !outro.isEmpty()) {
            r.situacao = ResultadoImportacao::Situacao::JaImportado;
            r.numeroLancamento = outro;
            r.motivo = QStringLiteral("Documento já importado no lançamento ") + outro;
            log.Texto().Atencao(r.motivo);
            return r;
        }
        r.situacao = ResultadoImportacao::Situacao::Recusado;
        r.motivo = nucleo.erroCarga();
        // An empty load error still gets a reason, so motivo is never blank on a refusal.
        if (r.motivo.isEmpty()) r.motivo = QStringLiteral("Arquivo não carregado");
        return r;
    }
    // A forged or changed document posts nothing, unless the company said
    // it receives re-formatted files.
    const ResultadoAssinatura& assinatura = nucleo.nota().Assinatura;
    r.assinatura = assinatura.texto();
    // Accepting an unverified signature only adds a warning line; the posting goes on.
    if (!assinatura.conferida()) {
        if (!aceitaAssinaturaInvalida) {
            r.situacao = ResultadoImportacao::Situacao::Recusado;
            r.motivo = assinatura.linhaLog();
            return r;
        }
        log.Texto().Atencao(QStringLiteral("Assinatura digital ") + assinatura.texto() + QStringLiteral(" aceita"));
    }
    DataSet& ec = nucleo.nota().buffer(NotaTrabalho::NotaEC);
    // The company must be in the header before preencheComoUltimaVez, which reads it to pick the
    // last note and the ini section.
    ec.edit();
    ec.setValue(QStringLiteral("Codigo_da_Empresa"), empresa);
    ec.post();
    r.escolhas = preencheComoUltimaVez(nucleo, pastaPrograma);
    if (!r.escolhas.isEmpty())
        log.Texto().Simples(QStringLiteral("Escolhas preenchidas como no ") + r.escolhas);

    const ResultadoValidacao v = ValidaNota(contextoValidacao(nucleo));
    registraValidacao(log, v);
    // What a clerk would have stopped: an item tied only by another supplier's
    // product code always; differences with the note's own totals unless the
    // run accepts them. They come first in the reason.
    const QStringList parada = achadosSemAtendente(nucleo, v, aceitarDiferencas);
    // A stop reason equal to a validation message is not logged twice.
    for (const QString& a : parada) {
        bool noLog = false;   // the checks' own lines are in the log already
        for (const Achado& ja : v.achados) noLog = noLog || ja.mensagem == a;
        if (!noLog) log.Texto().Erro(a);
    }
    // The reason is chosen by priority: the first clerk stop, else the first blocking finding,
    // else the generic text. The generic log line is added only when validation itself allowed the
    // note.
    if (!v.podeImportar || !parada.isEmpty()) {
        if (v.podeImportar) log.Texto().Erro(QStringLiteral("Nota não importada verificar"));
        r.situacao = ResultadoImportacao::Situacao::Recusado;
        r.motivo = parada.isEmpty() ? QStringLiteral("Nota não importada verificar") : parada.first();
        if (parada.isEmpty())
            for (const Achado& a : v.achados)
                if (a.bloqueia) {
                    r.motivo = a.mensagem;
                    break;
                }
        return r;
    }
    // From here on, rollback and retries on conflict belong to LancamentoNota::executa.
    auto c = contextoDoNucleo(nucleo);
    LancamentoNota lancamento(*c);
    const ResultadoLancamento l = lancamento.executa();
    // A posting that found the key already taken inside its transaction overrides Falhou with
    // JaImportado and the earlier entry number.
    r.situacao = l.importado ? ResultadoImportacao::Situacao::Importado : ResultadoImportacao::Situacao::Falhou;
    r.numeroLancamento = l.numeroLancamento;
    r.motivo = l.erro;
    if (l.jaImportado) {
        r.situacao = ResultadoImportacao::Situacao::JaImportado;
        r.motivo = QStringLiteral("Documento já importado no lançamento ") + l.numeroLancamento;
    }
    return r;
}

} // namespace nidral
