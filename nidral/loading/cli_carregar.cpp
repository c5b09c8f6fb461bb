/*
 * Runs one unattended load from the command line and reports it as text or JSON. executaCarregar
 * parses the flags, sets the process variant and opens the back-office session. It then reads the
 * file's root to pick the CT-e or NF-e loader, which fills a NotaTrabalho through
 * ReferenciasCarga. Afterwards the log lines are printed and, with --json, valorJson and linhas
 * turn each buffer of the note into arrays of row objects keyed by field name. modoCarregar only
 * binds stdout and stderr.
 */
#include "cli_carregar.h"

#include "aplicacao.h"
#include "carga_cte.h"
#include "carga_nfe.h"
#include "cte_leitor.h"
#include "dataset.h"
#include "dm_bde.h"
#include "log.h"
#include "nota_trabalho.h"
#include "referencias.h"
#include "variante.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>

namespace nidral {

namespace {

// Dates become ISO text, Int and LongLong a JSON integer, Double a number and Bool a boolean. Any
// other type, float included, goes through toString, and a null or invalid variant becomes JSON
// null.
QJsonValue valorJson(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODate);
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::Double: return v.toDouble();
    default: return v.toString();
    }
}

// Builds one object per record, with fields in the dataset's order. An empty dataset yields an
// empty array, which the caller uses to detect a missing header.
QJsonArray linhas(DataSet& ds)
{
    QJsonArray a;
    for (int l = 0, n = ds.recordCount(); l < n; ++l) {
        QJsonObject o;
        for (int c = 0; c < ds.fieldCount(); ++c)
            o.insert(ds.field(c).nome, valorJson(ds.valueAt(l, c)));
        a.append(o);
    }
    return a;
}

// The certificate that signed (null without one): holder, the CNPJ or CPF
// it names, issuer, validity.
QJsonValue certificadoJson(const ResultadoAssinatura& a)
{
    if (!a.temCertificado())
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("titular"), a.titular},
                       {QStringLiteral("documento"), a.documentoTitular},
                       {QStringLiteral("emissor"), a.emissor},
                       {QStringLiteral("valido_de"), a.validoDe.toString(Qt::ISODate)},
                       {QStringLiteral("valido_ate"), a.validoAte.toString(Qt::ISODate)}};
}

} // namespace

bool pedeCarregar(const QStringList& argumentos) { return argumentos.contains(QStringLiteral("--carregar")); }

int executaCarregar(const QStringList& argumentos, QTextStream& saida, QTextStream& erros)
{
    QStringList resto;
    QString arquivo, empresa, natureza;
    bool json = false;
    // A value flag in the last position has no value to take, so it falls into resto: a trailing
    // "--empresa" is handed to the back-office parser as a plain argument.
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        if (a == QLatin1String("--carregar") && i + 1 < argumentos.size())
            arquivo = argumentos[++i];
        else if (a == QLatin1String("--empresa") && i + 1 < argumentos.size())
            empresa = argumentos[++i];
        else if (a == QLatin1String("--natureza") && i + 1 < argumentos.size())
            natureza = argumentos[++i];
        else if (a == QLatin1String("--json"))
            json = true;
        else
            resto << a;
    }
    // Only --carregar is required. Its absence is a usage error with exit code 2, kept apart from
    // the 1 of a failed load.
    if (arquivo.isEmpty()) {
        erros << "uso: nidral [<retaguarda>] --carregar <arquivo> [--empresa <código>] [--natureza <código>] [--json]\n";
        return 2;
    }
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
    bool ok = false;
    try {
        ReferenciasCarga refs(dm);
        NotaTrabalho nota(dm);
        // The file's root element tells a CT-e from an NF-e.
        QFile f(arquivo);
        // A file that cannot be opened counts as not CT-e and goes to the NF-e loader.
        const bool cte = f.open(QIODevice::ReadOnly) && cte::ehCte(f.readAll());
        f.close();
        if (cte) {
            // The company and the freight nature the screen asks for.
            CarregadorCTe carregador(nota, refs, log);
            // The lambdas capture the parsed flags by reference and answer nullopt for an empty
            // flag, so the loader sees an unset choice rather than an empty code.
            carregador.escolheEmpresa = [&]() -> std::optional<QString> {
                return empresa.isEmpty() ? std::nullopt : std::optional<QString>(empresa);
            };
            carregador.escolheNaturezaFrete = [&]() -> std::optional<QString> {
                return natureza.isEmpty() ? std::nullopt : std::optional<QString>(natureza);
            };
            ok = carregador.carrega(arquivo);
        } else {
            CarregadorNFe carregador(nota, refs, log);
            ok = carregador.carrega(arquivo, ModoImportacao::NFe(), empresa);
        }
        // With --json the log moves to erros so that saida carries only the JSON document.
        for (const QString& l : log.LtLog())
            (json ? erros : saida) << l << '\n';
        if (json) {
            QJsonObject o;
            DataSet& ec = nota.buffer(NotaTrabalho::NotaEC);
            const QJsonArray cab = linhas(ec);
            // The header is the first NotaEC row, or null when the buffer has no rows.
            o.insert(QStringLiteral("cabecalho"), cab.isEmpty() ? QJsonValue(QJsonValue::Null) : cab.first());
            o.insert(QStringLiteral("itens"), linhas(nota.buffer(NotaTrabalho::NotaEI)));
            o.insert(QStringLiteral("parcelas"), linhas(nota.buffer(NotaTrabalho::NotaECP)));
            o.insert(QStringLiteral("a_vista"), linhas(nota.buffer(NotaTrabalho::NotaECV)));
            o.insert(QStringLiteral("referenciados"), linhas(nota.buffer(NotaTrabalho::NotaER)));
            o.insert(QStringLiteral("informacao_adicional"), nota.Info_Adicional);
            QJsonObject pend;
            pend.insert(QStringLiteral("emitente"), linhas(nota.buffer(NotaTrabalho::EmitenteCadastrar)));
            pend.insert(QStringLiteral("cidades"), linhas(nota.buffer(NotaTrabalho::CidadesCadastrar)));
            pend.insert(QStringLiteral("estado"), linhas(nota.buffer(NotaTrabalho::Estado)));
            pend.insert(QStringLiteral("pais"), linhas(nota.buffer(NotaTrabalho::Pais)));
            pend.insert(QStringLiteral("ncm"), linhas(nota.buffer(NotaTrabalho::Ncm)));
            pend.insert(QStringLiteral("cest"), linhas(nota.buffer(NotaTrabalho::Cest)));
            o.insert(QStringLiteral("cadastros_pendentes"), pend);
            o.insert(QStringLiteral("assinatura"), nota.Assinatura.texto());
            o.insert(QStringLiteral("assinatura_motivo"), nota.Assinatura.motivo);
            o.insert(QStringLiteral("certificado"), certificadoJson(nota.Assinatura));
            o.insert(QStringLiteral("carregada"), ok);
            // Written even when the load failed; carregada is then false and the exit code is 1.
            saida << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
        }
    } catch (const std::exception& e) {
        // A table the back office lacks, a database error at start.
        for (const QString& l : log.LtLog())
            erros << l << '\n';
        // Printed after the log lines gathered before the throw; the partial note is not written.
        erros << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    saida.flush();
    erros.flush();
    // Returns 0 only when the loader returned true.
    return ok ? 0 : 1;
}

int modoCarregar(const QStringList& argumentos)
{
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    return executaCarregar(argumentos, saida, erros);
}

} // namespace nidral
