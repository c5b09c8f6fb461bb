/*
 * Loads one NF-e, read from an XML or TXT-layout file or handed over already parsed, into the
 * working note. It fills the header, the referenced documents, the emitter rows, one item row per
 * det, then either the installment rows or a single cash row, and finally resolves the emitter,
 * each item and any unregistered NCM or CEST. The order is fixed: cabecalho posts the NotaEC row
 * whose company code converte reads, itens appends rows in document order so that resolveItens can
 * address them by position, and pagamento sets FEmitente before resolveItem reads it. The file
 * also defines registraAssinatura and ErroCarga, which the CT-e loader uses too. carrega turns any
 * thrown error into log lines and erro() text and leaves the note as far as the load got.
 */
#include "carga_nfe.h"

#include "cfop.h"
#include "cte_leitor.h"
#include "leitor_xml.h"
#include "daobde.h"
#include "dinheiro.h"
#include "dataset.h"
#include "documentos.h"
#include "emitente_carga.h"
#include "log.h"
#include "modelo.h"
#include "nfe_leitor.h"
#include "ordem_da_nota.h"
#include "preenche_item.h"
#include "referencias.h"
#include "textos_carga.h"
#include "transacao.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cmath>

namespace nidral {

namespace {

const QString kInvalido = QStringLiteral("Arquivo inválido, não carregado !");
const QString kNaoNfe = QStringLiteral("Arquivo não carregado ! Não é um XML de NF-e válido ! ");
// Raised when the reader returns no document, or the first document (or the one handed over) has
// no det.
const QString kSemItens = QStringLiteral("Arquivo não carregado, Nota sem Itens !");
const QString kCancelada = QStringLiteral("Arquivo não carregado ! NF-e cancelada não pode ser importada ! ");
const QString kChaveInvalida = QStringLiteral("Arquivo não carregado ! Chave de acesso da NF-e inválida ! ");
const QString kCteOs = QStringLiteral("Arquivo não carregado ! CT-e OS não é importado ! ");
const QString kDuplicada = QStringLiteral(
    "Arquivo não carregado\r\nNota já existe no sistema\r\nFaça a exclusão antes de importar novamente");

// No infinity or NaN ever reaches a buffer.
double f(double v) { return std::isfinite(v) ? v : 0.0; }
// Amounts the loader adds or subtracts itself land on the cent (0.1 + 0.2
// would otherwise be stored as 0.30000000000000004).
double soma(double v) { return ArredondaCentavos(f(v)); }

// Trims and upper-cases; used for states, names, NCM and CEST so that comparisons and stored
// values match.
QString maiusculas(const QString& s) { return s.trimmed().toUpper(); }

// Day 1 of the month given by a two-digit year and month; invalid when the
// month is not one.
QDate primeiroDia(const QString& aa, const QString& mm)
{
    // Both parts must be exactly two digits. "24" and "03" give 1 March 2024; "24" and "13" build
    // an invalid date; "4" fails the size test. The year is always taken in the 2000s.
    bool okA = false, okM = false;
    const int a = aa.toInt(&okA), m = mm.toInt(&okM);
    if (!okA || !okM || aa.size() != 2 || mm.size() != 2)
        return {};
    return QDate(2000 + a, m, 1);
}

// Wraps a record that may be null: a null record yields an invalid QVariant, so callers read
// fields without checking first.
class Valor {
public:
    explicit Valor(const TClasseBase* o) : m_o(o) {}
    QVariant operator()(const char* nome) const
    {
        return m_o ? m_o->valor(QString::fromLatin1(nome)) : QVariant();
    }
    QString t(const char* nome) const { return operator()(nome).toString(); }

private:
    const TClasseBase* m_o;
};

} // namespace

// Stores the result on the note and logs it in green when verified, in error style otherwise; the
// CT-e loader calls it too.
void registraAssinatura(NotaTrabalho& nota, TLog& log, const ResultadoAssinatura& assinatura)
{
    nota.Assinatura = assinatura;
    if (assinatura.conferida())
        log.Texto().Colorido({assinatura.linhaLog()}, {QColor(0, 128, 0)});
    else
        log.Texto().Erro(assinatura.linhaLog());
}

// The text becomes what(); the detail is kept apart so that the carrega methods can log it on a
// second line.
ErroCarga::ErroCarga(const QString& texto, const QString& detalhe)
    : std::runtime_error(texto.toStdString())
    , m_detalhe(detalhe)
{
}

CarregadorNFe::CarregadorNFe(NotaTrabalho& nota, ReferenciasCarga& refs, TLog& log)
    : m_nota(nota)
    , m_refs(refs)
    , m_log(log)
{
}

// Returns true only when carregaOuFalha finishes. Each handler logs its text and fills m_erro; the
// note is not recreated here.
bool CarregadorNFe::carrega(const QString& arquivo, const ModoImportacao& modo, const QString& empresa)
{
    m_erro.clear();
    try {
        carregaOuFalha(arquivo, modo, empresa);
        return true;
    } catch (const ErroCarga& e) {
        m_log.Texto().Erro(e.texto());
        if (!e.detalhe().isEmpty())
            m_log.Texto().Erro(e.detalhe());
        // simplified folds the CR LF inside texts such as kDuplicada and the empty-detail trailing
        // space.
        m_erro = (e.texto() + QLatin1Char(' ') + e.detalhe()).simplified();
    } catch (const ErroDataSet& e) {
        m_log.Texto().Erro(e.texto());
        m_erro = e.texto().simplified();
    } catch (const std::exception& e) {
        m_log.Texto().Erro(QString::fromUtf8(e.what()));
        m_erro = QString::fromUtf8(e.what()).simplified();
    }
    return false;
}

void CarregadorNFe::carregaOuFalha(const QString& arquivo, const ModoImportacao& modo, const QString& empresa)
{
    m_nomeArquivo.clear();
    m_documento.reset();
    const QFileInfo info(arquivo);
    // A rejected suffix returns before the log is cleared or the note recreated, so both stay as
    // the previous load left them.
    if (info.suffix().toUpper() != QLatin1String("XML"))
        throw ErroCarga(kInvalido);

    m_log.Clear();
    m_log.Cabecalho(QStringLiteral("Carregando arquivo ") + modo.rotulo + QStringLiteral(" !"), false);
    // Every load past the suffix test starts from an empty note.
    m_nota.recria();

    // The document is read once: given by the caller, or from the file here.
    std::shared_ptr<const nfe::Documento> lidoAntes = std::move(lido);
    lido.reset();
    // The bytes it was read from go with it: the signature is checked on them.
    QByteArray conteudo = std::move(conteudoLido);
    conteudoLido.clear();
    std::vector<nfe::Documento> docs;
    // A document handed over without its bytes is dropped and the file reread, because the
    // signature check needs the bytes.
    if (!lidoAntes || conteudo.isEmpty()) {
        lidoAntes.reset();
        QFile arq(arquivo);
        if (!arq.open(QIODevice::ReadOnly))
            throw ErroCarga(kInvalido, arq.errorString());
        conteudo = arq.readAll();

        // A line holding "nfe" marks an NF-e XML; the TXT form has none, so its
        // "NOTAFISCAL|" first line passes too.
        bool pareceNfe = nfe::ehTxt(conteudo);
        // A case-sensitive byte search, line by line, that stops at the first line containing
        // "nfe"; a last line without a newline is searched up to the end of the file.
        for (qsizetype ini = 0; !pareceNfe && ini < conteudo.size();) {
            qsizetype fim = conteudo.indexOf('\n', ini);
            if (fim < 0)
                fim = conteudo.size();
            if (QByteArrayView(conteudo.constData() + ini, fim - ini).contains("nfe"))
                pareceNfe = true;
            ini = fim + 1;
        }
        // Tested before the NF-e test so that a CT-e OS gets its own message instead of kNaoNfe.
        if (cte::ehCteOs(conteudo))
            throw ErroCarga(kCteOs);
        if (!pareceNfe)
            throw ErroCarga(kNaoNfe);
        try {
            // The reader may return several documents; only the first is loaded.
            docs = nfe::le(conteudo);
        } catch (const nfe::ErroLeitura& e) {
            throw ErroCarga(kInvalido, e.texto());
        }
        if (docs.empty() || docs.front().det.empty())
            throw ErroCarga(kSemItens);
        lidoAntes = std::make_shared<const nfe::Documento>(std::move(docs.front()));
    } else if (lidoAntes->det.empty()) {
        throw ErroCarga(kSemItens);
    }

    // Every look-up of one load reads inside one transaction: a statement
    // outside any transaction would start and commit its own, and on a back
    // office written to disk at each commit that cost dominates a large note.
    // Nothing is written here; the scope also gives one consistent view.
    Transacao leitura(m_refs.conexao());

    std::shared_ptr<const nfe::Documento> documento = lidoAntes;
    const nfe::Documento& d = *documento;
    // The note keeps a shared reference to the same parsed document the loader keeps.
    m_nota.documento = lidoAntes;
    // A TXT file gets a "no signature" result with its reason; an XML file is checked against its
    // own key.
    registraAssinatura(m_nota, m_log,
                       nfe::ehTxt(conteudo) ? semAssinatura(QStringLiteral("o formato TXT não traz assinatura"))
                                            : confereAssinatura(conteudo, d.chave()));
    // FEmitenteSimples is true only for CRT 1 or 2.
    m_nota.FEmitenteSimples = d.emit.CRT == 1 || d.emit.CRT == 2;

    // A cancelled note no longer exists: nothing of it may be posted.
    if (d.cancelamento.presente)
        throw ErroCarga(kCancelada, QStringLiteral("%1 - %2").arg(d.cancelamento.cStat).arg(d.cancelamento.xMotivo));
    const QString chave = d.chave();
    // The detail shows at most 60 characters of the key.
    if (!nfe::xml::chaveAcessoValida(chave))
        throw ErroCarga(kChaveInvalida, QStringLiteral("Chave: \"%1\"").arg(chave.left(60)));
    {
        const QStringList c{QStringLiteral("Chave_Acesso_NFe")};
        const QVariantList v{chave};
        // A key already in either NotaEC or INEC refuses the file.
        if (m_refs.busca(ReferenciasCarga::NotaEC, c, v, QStringLiteral("Chave_Acesso_NFe"))
            || m_refs.busca(ReferenciasCarga::INEC, c, v, QStringLiteral("Chave_Acesso_NFe")))
            throw ErroCarga(kDuplicada);
    }
    // Authorised (100) or authorised late (150) loads as it is; a file without
    // the authorisation, or with another answer, loads with a warning.
    if (!d.protNFe.presente)
        m_log.Texto().Atencao(QStringLiteral("NF-e sem protocolo de autorização: verifique a nota antes de importar"));
    else if (d.protNFe.cStat != 100 && d.protNFe.cStat != 150)
        m_log.Texto().Atencao(QStringLiteral("Protocolo da NF-e com situação %1 - %2").arg(d.protNFe.cStat).arg(d.protNFe.xMotivo));

    // The header must come first: referencias copies its Numero_do_Lancamento, and converte reads
    // its company code.
    cabecalho(d, empresa);
    referencias(d);
    // Only a non-empty infCpl replaces Info_Adicional.
    if (!d.infAdic.infCpl.isEmpty())
        m_nota.Info_Adicional = d.infAdic.infCpl;
    linhasEmitente(d);
    itens(d);
    pagamento(d);
    resolveEmitente(d);
    resolveItens(d);
    // Runs after every item is resolved, inside the same read transaction.
    sugereOrdensDaNota(m_nota, m_refs.conexao(), m_log);

    if (anexaReacoes)
        anexaReacoes(m_nota);
    DataSet& ec = m_nota.buffer(NotaTrabalho::NotaEC);
    ec.first();
    ec.edit();
    // An NF-e load marks the header "C".
    ec.setValue(QStringLiteral("Tipo_de_Operacao"), QStringLiteral("C"));
    ec.post();
    m_nota.buffer(NotaTrabalho::NotaEI).first();
    // The commit, and then the stored name and document, are reached only when every step above
    // has passed.
    leitura.commit();
    m_nomeArquivo = info.fileName();
    m_documento = std::move(documento);
}

QString CarregadorNFe::converte(const QString& cfop, const nfe::Documento& d)
{
    // Reads the company from the posted NotaEC row; before that row exists the company is empty.
    // The states are the emitter's and the recipient's, upper-cased.
    const QString empresa =
        m_nota.buffer(NotaTrabalho::NotaEC).isEmpty()
        ? QString()
        : m_nota.buffer(NotaTrabalho::NotaEC).asString(QStringLiteral("Codigo_da_Empresa"));
    // The states compared are the document's own (emitter's and recipient's).
    return ConverteCFOP(cfop, m_refs.atividadeEmpresa(empresa), maiusculas(d.emit.endereco.UF),
                        maiusculas(d.dest.endereco.UF));
}

void CarregadorNFe::cabecalho(const nfe::Documento& d, const QString& empresa)
{
    const auto& t = d.total.ICMSTot;
    DataSet& ec = m_nota.buffer(NotaTrabalho::NotaEC);
    ec.append();
    // An empty company leaves the column for the review to fill.
    if (!empresa.isEmpty())
        ec.setValue(QStringLiteral("Codigo_da_Empresa"), empresa);
    const QString numero = zerosEsquerda(QString::number(d.ide.nNF), 6);
    ec.setValue(QStringLiteral("Numero_do_Documento"), numero);
    m_log.Texto().Simples(QStringLiteral("Nº do Documento: ") + numero);
    ec.setValue(QStringLiteral("Codigo_do_Documento"), QStringLiteral("NF-E"));
    ec.setValue(QStringLiteral("Tipo_do_Documento"), QStringLiteral("NFE"));
    ec.setValue(QStringLiteral("Serie_do_Documento"), QString::number(d.ide.serie));
    ec.setValue(QStringLiteral("CFO"), QString());
    ec.setValue(QStringLiteral("Data_de_Emissao"), d.ide.dEmi);
    const QDateTime agora = QDateTime::currentDateTime();
    // The entry date is the load day, while the inclusion date uses the same clock reading.
    ec.setValue(QStringLiteral("Data_de_Entrada"), agora.date());
    ec.setValue(QStringLiteral("Tipo_de_NF"), QStringLiteral("N"));
    ec.setValue(QStringLiteral("Descricao_Tipo_NF"), QStringLiteral("NORMAL"));
    // Any duplicate makes the note "P"/A PRAZO; with none it is "V"/A VISTA.
    const bool aPrazo = !d.cobr.dup.empty();
    ec.setValue(QStringLiteral("Tipo_de_Pagamento"), aPrazo ? QStringLiteral("P") : QStringLiteral("V"));
    ec.setValue(QStringLiteral("Descricao_Tipo_Pagamento"),
                aPrazo ? QStringLiteral("A PRAZO") : QStringLiteral("A VISTA"));
    ec.setValue(QStringLiteral("Chave_Acesso_NFe"), d.chave());
    // Rounded to the cent: vProd 0.3 and vDesc 0.1 give exactly 0.2.
    ec.setValue(QStringLiteral("Valor_Mercadoria_Liquido"), soma(t.vProd - t.vDesc));
    // Desonerated ICMS is counted as discount.
    ec.setValue(QStringLiteral("Valor_Desconto"), soma(t.vDesc + t.vICMSDeson));
    ec.setValue(QStringLiteral("Valor_Servico"), f(d.total.ISSQNtot.vServ));
    ec.setValue(QStringLiteral("Valor_Mercadoria"), f(std::fabs(t.vProd)));
    ec.setValue(QStringLiteral("Valor_BCICMS"), f(t.vBC));
    ec.setValue(QStringLiteral("Valor_ICMS"), f(t.vICMS));
    ec.setValue(QStringLiteral("Valor_IPI"), f(t.vIPI));
    ec.setValue(QStringLiteral("Valor_Nota_Fiscal"), f(t.vNF));
    ec.setValue(QStringLiteral("Valor_Despesas_Acessorias"), f(t.vOutro));
    ec.setValue(QStringLiteral("Valor_Substituicao_ICMS"), f(t.vST));
    // Compares the raw vST, so a NaN compares false and gives "0".
    ec.setValue(QStringLiteral("Recolhimento_Substituicao"), t.vST > 0 ? QStringLiteral("1") : QStringLiteral("0"));
    ec.setValue(QStringLiteral("Valor_do_Frete"), f(t.vFrete));
    ec.setValue(QStringLiteral("Frete_Incluso_na_Nota"), t.vFrete > 0 ? QStringLiteral("+") : QStringLiteral(":"));
    // modFrete 0 gives "1", 1 gives "2", 2 gives "3" and 9 gives "0".
    switch (d.transp.modFrete) {
    case 0: ec.setValue(QStringLiteral("Tipo_CTR"), QStringLiteral("1")); break;
    case 1: ec.setValue(QStringLiteral("Tipo_CTR"), QStringLiteral("2")); break;
    case 2: ec.setValue(QStringLiteral("Tipo_CTR"), QStringLiteral("3")); break;
    case 9: ec.setValue(QStringLiteral("Tipo_CTR"), QStringLiteral("0")); break;
    default: break; // 3 and 4 (own vehicle) leave it empty
    }
    ec.setValue(QStringLiteral("Valor_do_Seguro"), f(t.vSeg));
    ec.setValue(QStringLiteral("Valor_BCSubstituicao_ICMS"), f(t.vBCST));
    ec.setValue(QStringLiteral("Data_Inclusao"), agora.date());
    ec.setValue(QStringLiteral("Hora_Inclusao"), agora.time().toString(QStringLiteral("hh:mm")));
    const QString doc = d.emit.documento();
    ec.setValue(QStringLiteral("CGC"), mascaraCnpj(doc));
    ec.setValue(QStringLiteral("Nome_Fantasia_EmitDest"), maiusculas(d.emit.xFant));
    ec.setValue(QStringLiteral("Razao_Social"), maiusculas(d.emit.xNome));
    ec.setValue(QStringLiteral("Tipo"), QStringLiteral("F"));
    ec.setValue(QStringLiteral("Tipo_Pessoa"), QStringLiteral("JURIDICA"));
    // The header CFO comes from the first item, which exists because a note without items was
    // refused earlier.
    ec.setValue(QStringLiteral("CFO"), converte(d.det.front().prod.CFOP, d));

    // Emitter city: a registered city goes to the known-cities buffer, an
    // unknown one to the cities to register.
    const auto& e = d.emit.endereco;
    // The city is matched by code, name, state and country; the result is kept for
    // resolveEmitente.
    m_cidadeEncontrada =
        cidadeEmitente(m_nota, m_refs, {e.cMun, maiusculas(e.xMun), maiusculas(e.UF), e.cPais, maiusculas(e.xPais)});
    // "2" when other expenses, freight or insurance is positive; otherwise "0".
    const bool semDespesas = t.vOutro <= 0 && t.vFrete <= 0 && t.vSeg <= 0;
    ec.setValue(QStringLiteral("ICMS_Sobre_Total_NF"), semDespesas ? QStringLiteral("0") : QStringLiteral("2"));
    ec.post();
}

void CarregadorNFe::referencias(const nfe::Documento& d)
{
    DataSet& er = m_nota.buffer(NotaTrabalho::NotaER);
    const QString lancamento = m_nota.buffer(NotaTrabalho::NotaEC).asString(QStringLiteral("Numero_do_Lancamento"));

    // A registered participant fills CNPJ, IE, code and name from the register; an unknown one
    // stores only the masked CNPJ.
    auto participante = [&](const QString& documento) {
        const QString cnpj = mascaraCnpj(documento);
        auto p = m_refs.busca(ReferenciasCarga::Destinat, {QStringLiteral("CGC")}, {cnpj}, QStringLiteral("Codigo"));
        if (p) {
            Valor v(p.get());
            er.setValue(QStringLiteral("CNPJ_CPF"), v("CGC"));
            er.setValue(QStringLiteral("IE"), v("IE"));
            er.setValue(QStringLiteral("Codigo_Participante"), v("Codigo"));
            er.setValue(QStringLiteral("Nome_Participante"), v("Razao_Social"));
        } else {
            er.setValue(QStringLiteral("CNPJ_CPF"), cnpj);
        }
    };
    // Turns a numeric state code into its abbreviation; it returns an empty string when no state
    // matches.
    auto uf = [&](int codigoUf) -> QString {
        auto e = m_refs.busca(ReferenciasCarga::Estados, {QStringLiteral("Codigo_UF")}, {codigoUf}, QStringLiteral("UF"));
        return e ? e->valor(QStringLiteral("UF")).toString() : QString();
    };

    int seq = 0;
    // Each NFref becomes one row numbered from 1. When an entry carries several groups, later
    // groups overwrite the columns they share with earlier ones.
    for (const auto& r : d.ide.NFref) {
        er.append();
        er.setValue(QStringLiteral("Numero_do_Lancamento"), lancamento);
        er.setValue(QStringLiteral("Sequencia_do_Lancamento"), ++seq);
        if (!r.refNFe.isEmpty()) {
            const QString k = r.refNFe.trimmed();
            // An invalid key keeps only numbering and Chave_Acesso on the row, alongside the
            // warning.
            if (!ChaveAcessoValida(k)) {
                // Cutting a short or malformed key by position would store
                // parts of other fields; keep it whole and say so.
                m_log.Texto().Atencao(QStringLiteral("Chave referenciada inválida: ") + k);
            } else {
                // Key positions 20–21 give the model, 2–5 the year and month, 22–24 the series,
                // 25–33 the number, 6–19 the issuer and the first two the state code.
                er.setValue(QStringLiteral("Modelo_Documento"), k.mid(20, 2));
                const QDate dia = primeiroDia(k.mid(2, 2), k.mid(4, 2));
                if (dia.isValid())
                    er.setValue(QStringLiteral("Data_Documento"), dia);
                else
                    m_log.Texto().Atencao(QStringLiteral("Chave referenciada com mês inválido: ") + k);
                er.setValue(QStringLiteral("Numero_Documento"), k.mid(25, 9));
                er.setValue(QStringLiteral("Serie_Documento"), k.mid(22, 3));
                participante(k.mid(6, 14));
                er.setValue(QStringLiteral("UF"), uf(k.left(2).toInt()));
            }
            er.setValue(QStringLiteral("Chave_Acesso"), k);
        }
        // A paper-note reference with model 0 is skipped. The model is stored as a plain number,
        // so 1 becomes "1".
        if (r.refNF.presente && r.refNF.mod != 0) {
            er.setValue(QStringLiteral("Modelo_Documento"), QString::number(r.refNF.mod));
            const QDate dia = primeiroDia(r.refNF.AAMM.left(2), r.refNF.AAMM.mid(2, 2));
            if (dia.isValid())
                er.setValue(QStringLiteral("Data_Documento"), dia);
            er.setValue(QStringLiteral("Numero_Documento"), QString::number(r.refNF.nNF));
            er.setValue(QStringLiteral("Serie_Documento"), QString::number(r.refNF.serie));
            participante(r.refNF.CNPJ);
            const QString u = uf(r.refNF.cUF);
            if (!u.isEmpty())
                er.setValue(QStringLiteral("UF"), u);
            // Model-4 rows also take refCTe as their key.
            if (r.refNF.mod == 4)
                er.setValue(QStringLiteral("Chave_Acesso"), r.refCTe);
        }
        if (r.refNFP.presente && !r.refNFP.mod.isEmpty()) {
            er.setValue(QStringLiteral("Modelo_Documento"), r.refNFP.mod);
            const QDate dia = primeiroDia(r.refNFP.AAMM.left(2), r.refNFP.AAMM.mid(2, 2));
            if (dia.isValid())
                er.setValue(QStringLiteral("Data_Documento"), dia);
            er.setValue(QStringLiteral("Numero_Documento"), QString::number(r.refNFP.nNF));
            er.setValue(QStringLiteral("Serie_Documento"), QString::number(r.refNFP.serie));
            // The CNPJ is used when present; otherwise the CPF.
            participante(r.refNFP.CNPJ.isEmpty() ? r.refNFP.CPF : r.refNFP.CNPJ);
            const QString u = uf(r.refNFP.cUF);
            if (!u.isEmpty())
                er.setValue(QStringLiteral("UF"), u);
            er.setValue(QStringLiteral("Chave_Acesso"), r.refCTe);
        }
        if (r.refECF.presente) {
            const QString m = r.refECF.mod.trimmed().toUpper();
            // Only ECF models 2B, 2C and 2D are written; any other model leaves the row with its
            // numbering only.
            if (m == QLatin1String("2B") || m == QLatin1String("2C") || m == QLatin1String("2D")) {
                er.setValue(QStringLiteral("Modelo_Documento"), m);
                er.setValue(QStringLiteral("Numero_ECF"), r.refECF.nECF);
                er.setValue(QStringLiteral("Numero_Documento"), r.refECF.nCOO);
            }
        }
        er.post();
    }
}

void CarregadorNFe::linhasEmitente(const nfe::Documento& d)
{
    // The NF-e's emitter is registered in upper case.
    LinhasEmitente l = linhasDoDocumento(d.emit);
    // The address is upper-cased without trimming, unlike the other fields.
    l.fantasia = maiusculas(l.fantasia);
    l.razao = maiusculas(l.razao);
    l.endereco = l.endereco.toUpper();
    l.bairro = maiusculas(l.bairro);
    l.pais = maiusculas(l.pais);
    nidral::linhasEmitente(m_nota, l, m_log);
}

void CarregadorNFe::itens(const nfe::Documento& d)
{
    DataSet& ei = m_nota.buffer(NotaTrabalho::NotaEI);
    const QString lancamento = m_nota.buffer(NotaTrabalho::NotaEC).asString(QStringLiteral("Numero_do_Lancamento"));
    // Any CRT other than 3 is treated as Simples here, which governs the CSOSN translation and
    // columns below.
    const bool simples = d.emit.CRT != 3;
    // Reabilita re-enables controls on every exit, including a throw from a setValue.
    ei.disableControls();
    struct Reabilita {
        DataSet& ds;
        ~Reabilita() { ds.enableControls(); }
    } reabilita{ei};

    for (const nfe::Det& det : d.det) {
        const auto& p = det.prod;
        const auto& im = det.imposto;
        const auto& icms = im.ICMS;
        ei.append();
        ei.setValue(QStringLiteral("Numero_do_Lancamento"), lancamento);
        ei.setValue(QStringLiteral("Pedido_Item_Nota"), p.xPed.trimmed().left(15));
        ei.setValue(QStringLiteral("Item_Pedido_Nota"), p.nItemPed.trimmed().left(6));
        // Items with ICMS base mode 3 are marked "C"; all others "T".
        ei.setValue(QStringLiteral("Tipo_do_Item"), icms.modBC == 3 ? QStringLiteral("C") : QStringLiteral("T"));

        // IPI
        QString tribIpi;
        // A positive IPI base maps the CST to a letter; a CST outside the tested ones leaves the
        // letter, and so IPI_CST, empty.
        if (im.IPI.vBC > 0) {
            const QString cst = im.IPI.CST;
            if (cst == QLatin1String("00") || cst == QLatin1String("50") || cst == QLatin1String("51")
                || cst == QLatin1String("99"))
                tribIpi = QStringLiteral("D");
            else if (cst == QLatin1String("52"))
                tribIpi = QStringLiteral("I");
            else if (cst == QLatin1String("53"))
                tribIpi = QStringLiteral("N");
            else if (cst == QLatin1String("54") || cst == QLatin1String("55"))
                tribIpi = QStringLiteral("O");
            ei.setValue(QStringLiteral("Valor_do_IPI"), f(im.IPI.vIPI));
            ei.setValue(QStringLiteral("Aliquota_de_IPI"), f(im.IPI.pIPI));
            ei.setValue(QStringLiteral("IPI_BC"), f(im.IPI.vBC));
        } else {
            tribIpi = QStringLiteral("N");
            ei.setValue(QStringLiteral("Valor_do_IPI"), 0.0);
            ei.setValue(QStringLiteral("Aliquota_de_IPI"), 0.0);
            ei.setValue(QStringLiteral("IPI_BC"), 0.0);
        }
        ei.setValue(QStringLiteral("Tributacao_de_IPI"), tribIpi);
        QString ipiCst;
        // Example: letter "D" with a zero rate gives "01"; with a positive base and rate it gives
        // "00".
        if (tribIpi == QLatin1String("D"))
            ipiCst = im.IPI.vBC > 0 && im.IPI.pIPI > 0 ? QStringLiteral("00") : QStringLiteral("01");
        else if (tribIpi == QLatin1String("I"))
            ipiCst = QStringLiteral("02");
        else if (tribIpi == QLatin1String("N"))
            ipiCst = QStringLiteral("03");
        else if (tribIpi == QLatin1String("O"))
            ipiCst = QStringLiteral("49");
        ei.setValue(QStringLiteral("IPI_CST"), ipiCst);

        // ICMS
        QString cst = icms.CST;
        const QString csosn = icms.CSOSN;
        // For a Simples emitter the CSOSN replaces the CST: 201 with a positive ST reduction
        // becomes "70", 500 becomes "60", and 102 becomes "41".
        if (simples && !csosn.isEmpty()) {
            if (csosn == QLatin1String("101"))
                cst = QStringLiteral("00");
            else if (csosn == QLatin1String("201"))
                cst = icms.pRedBCST > 0 ? QStringLiteral("70") : QStringLiteral("10");
            else if (csosn == QLatin1String("202") || csosn == QLatin1String("203") || csosn == QLatin1String("500"))
                cst = QStringLiteral("60");
            else if (csosn == QLatin1String("900"))
                cst = QStringLiteral("90");
            else if (csosn == QLatin1String("102") || csosn == QLatin1String("103") || csosn == QLatin1String("300")
                     || csosn == QLatin1String("400"))
                cst = QStringLiteral("41");
        }
        // A CST not tested here, including an empty one, leaves Tributacao_de_ICMS empty.
        QString tribIcms;
        if (cst == QLatin1String("00") || cst == QLatin1String("20"))
            tribIcms = QStringLiteral("D");
        else if (cst == QLatin1String("10") || cst == QLatin1String("30") || cst == QLatin1String("60")
                 || cst == QLatin1String("70"))
            tribIcms = QStringLiteral("S");
        else if (cst == QLatin1String("40"))
            tribIcms = QStringLiteral("I");
        else if (cst == QLatin1String("41"))
            tribIcms = QStringLiteral("N");
        else if (cst == QLatin1String("50") || cst == QLatin1String("51") || cst == QLatin1String("90"))
            tribIcms = QStringLiteral("O");
        ei.setValue(QStringLiteral("Tributacao_de_ICMS"), tribIcms);
        if (simples) {
            // The column takes the converted code of the layout's CSOSNs;
            // an absent or unknown one leaves it empty.
            static const QStringList conhecidos{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"),
                                                QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"),
                                                QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("500"),
                                                QStringLiteral("900")};
            // Only the ten listed CSOSNs are converted; any other value writes an empty column.
            ei.setValue(QStringLiteral("CSOSN"), conhecidos.contains(csosn) ? converteCSOSN(csosn) : QString());
        }
        // This happens after the letter is chosen, so "10" still counts as "S" but Tipo_Tributacao
        // shows "60": origin 0 gives "060".
        if (cst == QLatin1String("10"))
            cst = QStringLiteral("60");
        if (tribIcms == QLatin1String("S"))
            m_nota.FTemST = true;

        // ISSQN
        if (im.ISSQN.vBC > 0) {
            // A positive ISSQN base marks the item as a service; resolveItens skips NCM and CEST
            // for it.
            ei.setValue(QStringLiteral("Tributacao_de_ISSQN"), QStringLiteral("D"));
            ei.setValue(QStringLiteral("Tributacao_de_ISSQN_Aux"), QStringLiteral("D"));
            ei.setValue(QStringLiteral("Aliquota_de_ISSQN"), f(im.ISSQN.vAliq));
            ei.setValue(QStringLiteral("ISSQN_BC"), f(im.ISSQN.vBC));
            ei.setValue(QStringLiteral("Valor_do_ISSQN"), f(im.ISSQN.vISSQN));
            // Only the digits of the service code are kept; none at all stores 0.
            const QString servico = soDigitos(im.ISSQN.cListServ);
            ei.setValue(QStringLiteral("Codigo_Servico"), servico.isEmpty() ? 0.0 : servico.toDouble());
            ei.setValue(QStringLiteral("ISSQN_Municipio"), double(im.ISSQN.cMunFG));
            // The service municipality's state comes from the city register; it is empty when the
            // code is unknown.
            auto c = m_refs.busca(ReferenciasCarga::Cidades, {QStringLiteral("Codigo_Cidade")},
                                  {double(im.ISSQN.cMunFG)}, QStringLiteral("Cidade"));
            ei.setValue(QStringLiteral("ISSQN_UF"), c ? c->valor(QStringLiteral("UF")).toString() : QString());
        } else {
            ei.setValue(QStringLiteral("Tributacao_de_ISSQN"), QStringLiteral("N"));
            ei.setValue(QStringLiteral("Tributacao_de_ISSQN_Aux"), QStringLiteral("N"));
            ei.setValue(QStringLiteral("Aliquota_de_ISSQN"), 0.0);
            ei.setValue(QStringLiteral("ISSQN_BC"), 0.0);
            ei.setValue(QStringLiteral("Valor_do_ISSQN"), 0.0);
            ei.setValue(QStringLiteral("Codigo_Servico"), 0.0);
            ei.setValue(QStringLiteral("ISSQN_Municipio"), 0.0);
        }

        // PIS / COFINS
        if (im.PIS.vBC > 0) {
            // PIS and COFINS are written only with a positive base; otherwise these columns stay
            // as append created them.
            ei.setValue(QStringLiteral("PIS_BC"), f(im.PIS.vBC));
            ei.setValue(QStringLiteral("PIS_Aliquota"), f(im.PIS.pAliq));
            ei.setValue(QStringLiteral("PIS_Valor"), f(im.PIS.valor));
        }
        if (im.COFINS.vBC > 0) {
            ei.setValue(QStringLiteral("COFINS_BC"), f(im.COFINS.vBC));
            ei.setValue(QStringLiteral("COFINS_Aliquota"), f(im.COFINS.pAliq));
            ei.setValue(QStringLiteral("COFINS_Valor"), f(im.COFINS.valor));
        }

        // The sequence is the document's nItem, not a counter.
        ei.setValue(QStringLiteral("Sequencia_do_Lancamento"), det.nItem);
        ei.setValue(QStringLiteral("Codigo_do_Item_Nota"), p.cProd);
        ei.setValue(QStringLiteral("CD_Barras_Item_Nota"), codigoBarras(p.cEAN));
        ei.setValue(QStringLiteral("Descricao_do_Item_Nota"), p.xProd);
        ei.setValue(QStringLiteral("Quantidade"), f(p.qCom));
        ei.setValue(QStringLiteral("Quantidade_Convertida"), f(p.qCom));
        ei.setValue(QStringLiteral("Unidade_Fiscal"), p.uCom);
        ei.setValue(QStringLiteral("Unidade_Interna"), p.uCom);
        ei.setValue(QStringLiteral("Unidade_Entrada"), p.uCom);
        ei.setValue(QStringLiteral("Preco_Unitario"), f(p.vUnCom));
        ei.setValue(QStringLiteral("Taxa_Desconto_Unitario"), 0.0);
        ei.setValue(QStringLiteral("Preco_Total"), f(p.vProd));
        ei.setValue(QStringLiteral("Valor_Frete_Total"), f(p.vFrete));
        ei.setValue(QStringLiteral("Valor_Seguro_Total"), f(p.vSeg));
        // Desonerated ICMS is added to the discount, rounded to the cent.
        ei.setValue(QStringLiteral("Valor_Desconto_Total"), soma(p.vDesc + icms.vICMSDeson));
        ei.setValue(QStringLiteral("Valor_OutDesp_Total"), f(p.vOutro));

        ei.setValue(QStringLiteral("Aliquota_Reduzida_BCICMS"), f(icms.pRedBC));
        ei.setValue(QStringLiteral("Aliquota_de_ICMS"), f(icms.pICMS));
        ei.setValue(QStringLiteral("Valor_do_ICMS"), f(icms.vICMS));
        ei.setValue(QStringLiteral("CFO"), converte(p.CFOP, d));
        // The origin digit followed by the possibly translated CST, for example 0 and "00" gives
        // "000".
        ei.setValue(QStringLiteral("Tipo_Tributacao"), QString::number(icms.orig) + cst);
        ei.setValue(QStringLiteral("NCM"), p.NCM);
        ei.setValue(QStringLiteral("Edita_Descricao_do_Item"), QStringLiteral("N"));
        ei.setValue(QStringLiteral("ICMS_BC"), f(icms.vBC));
        ei.setValue(QStringLiteral("MVA"), f(icms.pMVAST));
        ei.setValue(QStringLiteral("ICMS_ST_BC"), f(icms.vBCST));
        ei.setValue(QStringLiteral("ICMS_ST_Valor"), f(icms.vICMSST));
        ei.setValue(QStringLiteral("ATUALIZA_TBPRITE"), false);
        if (simples) {
            // The Simples credit columns are written only when the buffer defines them.
            if (ei.hasField(QStringLiteral("ICMS_CredSN_Aliquota")))
                ei.setValue(QStringLiteral("ICMS_CredSN_Aliquota"), f(icms.pCredSN));
            if (ei.hasField(QStringLiteral("ICMS_CredSN_Valor")))
                ei.setValue(QStringLiteral("ICMS_CredSN_Valor"), f(icms.vCredICMSSN));
        }
        ei.post();
    }
}

void CarregadorNFe::pagamento(const nfe::Documento& d)
{
    DataSet& ec = m_nota.buffer(NotaTrabalho::NotaEC);
    const QString cnpj = mascaraCnpj(d.emit.documento());
    // FEmitente is set here and read later by resolveItem to pick the emitter's own
    // supplier-product records.
    m_nota.FEmitente = m_refs.busca(ReferenciasCarga::Destinat, {QStringLiteral("CGC")}, {cnpj}, QStringLiteral("Codigo"));
    Valor fe(m_nota.FEmitente.get());

    DataSet& cp = m_nota.buffer(NotaTrabalho::NotaECP);
    DataSet& cv = m_nota.buffer(NotaTrabalho::NotaECV);
    // With no duplicates, installments are cleared and one cash row carries Valor_Nota_Fiscal.
    if (d.cobr.dup.empty()) {
        cp.emptyDataSet();
        cv.append();
        const auto tipo = m_refs.tipoLancamento(QStringLiteral("V"));
        // An empty entry type leaves both columns unset.
        if (!tipo.first.isEmpty()) {
            cv.setValue(QStringLiteral("Tipo_do_Lancamento"), tipo.first);
            cv.setValue(QStringLiteral("Descricao_do_Lancamento"), tipo.second);
        }
        // The cash row repeats the header's document identity.
        for (const char* c : {"Codigo_do_Documento", "Tipo_do_Documento", "Serie_do_Documento", "Numero_do_Documento"})
            cv.setValue(QString::fromLatin1(c), ec.value(QString::fromLatin1(c)));
        cv.setValue(QStringLiteral("Valor"), ec.asFloat(QStringLiteral("Valor_Nota_Fiscal")));
        if (m_nota.FEmitente) {
            cv.setValue(QStringLiteral("Codigo_Plano_Conta"), fe("Codigo_Plano_Conta"));
            cv.setValue(QStringLiteral("Descricao_Plano_Conta"), fe("Descricao_Plano_Conta"));
        }
        cv.post();
        return;
    }
    // With duplicates the cash rows are cleared instead, and one installment row is written per
    // duplicate, numbered from 1.
    cv.emptyDataSet();
    const QString serie = ec.asString(QStringLiteral("Serie_do_Documento"));
    // Example: Tipo "NFE" and series "1" give "REF. NFE/1/" followed by the header's number.
    const QString obs = QStringLiteral("REF. ") + ec.asString(QStringLiteral("Tipo_do_Documento")) + QLatin1Char('/')
        + serie + QLatin1Char('/') + ec.asString(QStringLiteral("Numero_do_Documento"));
    int seq = 0;
    for (const auto& dup : d.cobr.dup) {
        cp.append();
        cp.setValue(QStringLiteral("Sequencia_do_Lancamento"), ++seq);
        cp.setValue(QStringLiteral("Codigo_do_Documento"), QStringLiteral("NF-E"));
        cp.setValue(QStringLiteral("Tipo_do_Documento"), QStringLiteral("NFE"));
        cp.setValue(QStringLiteral("Serie_do_Documento"), serie);
        // The installment's number is cut to its column, and said so.
        const int largura = cp.fieldByName(QStringLiteral("Numero_do_Documento")).campo().tamanho;
        if (largura > 0 && dup.nDup.size() > largura)
            m_log.Texto().Atencao(QStringLiteral("Número da parcela %1 cortado em %2 caracteres: %3")
                                      .arg(seq)
                                      .arg(largura)
                                      .arg(dup.nDup));
        cp.setValue(QStringLiteral("Numero_do_Documento"), largura > 0 ? dup.nDup.left(largura) : dup.nDup);
        cp.setValue(QStringLiteral("Data_de_Vencimento"), dup.dVenc);
        // The due date stays as written; the payable date moves to the next working day.
        cp.setValue(QStringLiteral("Data_a_Pagar"), proximoDiaUtil(dup.dVenc));
        cp.setValue(QStringLiteral("Valor_do_Documento"), f(dup.vDup));
        // The competence date is the emission date for every installment.
        cp.setValue(QStringLiteral("Data_Competencia"), d.ide.dEmi);
        cp.setValue(QStringLiteral("Observacoes"), obs);
        if (m_nota.FEmitente) {
            cp.setValue(QStringLiteral("Codigo_Plano_Conta"), fe("Codigo_Plano_Conta"));
            cp.setValue(QStringLiteral("Descricao_Plano_Conta"), fe("Descricao_Plano_Conta"));
        }
        cp.post();
    }
}

void CarregadorNFe::resolveEmitente(const nfe::Documento& d)
{
    const auto& end = d.emit.endereco;
    // The country is passed both upper-cased and as written; the city found by cabecalho decides
    // whether the city is to be registered.
    nidral::resolveEmitente(m_nota, m_refs, m_log,
                            {maiusculas(end.xPais), end.xPais, maiusculas(end.UF), end.xMun, m_cidadeEncontrada,
                             d.emit.xNome});
}

void CarregadorNFe::resolveItens(const nfe::Documento& d)
{
    DataSet& ei = m_nota.buffer(NotaTrabalho::NotaEI);
    // Rows were appended in document order: row i is det i, so no search.
    for (size_t i = 0; i < d.det.size(); ++i) {
        // resolveItem edits whatever row is current, so each move here must come first.
        ei.moveTo(int(i));
        resolveItem(d, d.det[i]);
    }

    // Each distinct NCM and CEST is checked once per load. One missing from the register is warned
    // about and appended to its pending buffer.
    QSet<QString> ncmVistos, cestVistos;
    DataSet& bn = m_nota.buffer(NotaTrabalho::Ncm);
    DataSet& bc = m_nota.buffer(NotaTrabalho::Cest);
    for (const auto& det : d.det) {
        if (det.imposto.ISSQN.vBC > 0)
            continue; // services have no NCM or CEST to register
        const QString ncm = maiusculas(det.prod.NCM);
        if (!ncm.isEmpty() && !ncmVistos.contains(ncm)) {
            ncmVistos.insert(ncm);
            if (!m_refs.busca(ReferenciasCarga::Ncm, {QStringLiteral("NCM")}, {ncm}, QStringLiteral("NCM"))) {
                m_log.Texto().Atencao(QStringLiteral("NCM ") + ncm + QStringLiteral(" não cadastrado no sistema"));
                bn.append();
                bn.setValue(QStringLiteral("NCM"), ncm);
                bn.post();
            }
        }
        const QString cest = maiusculas(det.prod.CEST);
        if (!cest.isEmpty() && !cestVistos.contains(cest)) {
            cestVistos.insert(cest);
            if (!m_refs.busca(ReferenciasCarga::Cest, {QStringLiteral("CEST")}, {cest}, QStringLiteral("CEST"))) {
                m_log.Texto().Atencao(QStringLiteral("CEST ") + cest + QStringLiteral(" não cadastrado no sistema"));
                bc.append();
                bc.setValue(QStringLiteral("CEST"), cest);
                bc.post();
            }
        }
    }
    // Logged here, once all items are resolved.
    m_log.Texto().Simples(QStringLiteral("Arquivo carregado !"));
    m_log.Linha();
}

void CarregadorNFe::resolveItem(const nfe::Documento& d, const nfe::Det& det)
{
    DataSet& ei = m_nota.buffer(NotaTrabalho::NotaEI);
    const QString cProd = det.prod.cProd;
    // Without a registered emitter the code is empty, and only the product-code search runs.
    const QString emitente = m_nota.FEmitente ? m_nota.FEmitente->valor(QStringLiteral("Codigo")).toString() : QString();

    PreencheItem preenche(m_nota, m_refs);
    // Fills the row from the register, then takes IPI CST and rate from it, and keeps the row's
    // origin digit with the register's two CST digits.
    auto preencheDoRegistro = [&](const TClasseBase& p, int linha) {
        preenche.doRegistro(p, linha);
        ei.setValue(QStringLiteral("IPI_CST"), p.valor(QStringLiteral("IPI_CST")));
        ei.setValue(QStringLiteral("Aliquota_de_IPI"), f(p.valor(QStringLiteral("Aliquota_de_IPI")).toDouble()));
        ei.setValue(QStringLiteral("Tipo_Tributacao"), ei.asString(QStringLiteral("Tipo_Tributacao")).left(1)
                                                           + p.valor(QStringLiteral("Tipo_Tributacao")).toString().mid(1, 2));
    };
    // The item-master fill, followed by the customer rule.
    auto preencheDoCadastro = [&](int linha) {
        preenche.doCadastro(linha, cProd);
        preenche.regraCliente();
    };
    // Clears the match with the product code and the converted CFOP.
    auto limpa = [&]() { preenche.limpa(cProd, converte(det.prod.CFOP, d)); };
    // The supplier-product register is keyed by emitter and product code:
    // the emitter's own record wins; only an emitter without a record of
    // that code falls back to the product code alone.
    bool deOutroFornecedor = false;
    // Example: emitter "E1", product "X". It first searches Codigo "E1" with Codigo_Fornecedor
    // "X"; only when nothing matches does it search "X" alone, and any hit there sets
    // deOutroFornecedor. A non-empty item code narrows both searches.
    auto buscaFornProd = [&](const QString& codigoItem) -> std::unique_ptr<TClasseBase> {
        deOutroFornecedor = false;
        QStringList campos{QStringLiteral("Codigo_Fornecedor")};
        QVariantList valores{cProd};
        if (!codigoItem.isEmpty()) {
            campos << QStringLiteral("Codigo do Item");
            valores << codigoItem;
        }
        if (!emitente.isEmpty()) {
            auto p = m_refs.busca(ReferenciasCarga::FornProd, QStringList{QStringLiteral("Codigo")} + campos,
                                  QVariantList{emitente} + valores, QStringLiteral("Codigo_do_Item"));
            if (p)
                return p;
        }
        auto p = m_refs.busca(ReferenciasCarga::FornProd, campos, valores, QStringLiteral("Codigo_do_Item"));
        deOutroFornecedor = p != nullptr;
        return p;
    };

    // The row stays in edit through every branch and is posted at the end.
    ei.edit();
    const QString barras = codigoBarras(det.prod.cEAN);
    const QString itemBarras = m_refs.itemDoCodigoBarras(barras);
    // A barcode that names an item takes precedence over the supplier-product search.
    if (!itemBarras.isEmpty()) {
        const int linha = m_refs.linhaItem(itemBarras);
        // For an active item, the register record with that item fills the row; without one, the
        // item master does.
        if (linha >= 0 && !m_refs.itemInativo(linha)) {
            if (auto p = buscaFornProd(itemBarras))
                preencheDoRegistro(*p, linha);
            else
                preencheDoCadastro(linha);
        }
        // an inactive or missing item leaves the row as loaded
    } else if (auto p = buscaFornProd(QString())) {
        // The product-code route: a record whose item the master lacks clears the match.
        const int linha = m_refs.linhaItem(p->valor(QStringLiteral("Codigo_do_Item")).toString());
        if (linha < 0) {
            limpa();
        } else if (!m_refs.itemInativo(linha)) {
            preencheDoRegistro(*p, linha);
            if (deOutroFornecedor) {
                // Only the product code tied it, in another supplier's record:
                // kept for the clerk to confirm, never taken unattended.
                ei.setValue(QStringLiteral("Associado_Pelo_Codigo"), QStringLiteral("S"));
                m_log.Texto().Atencao(QStringLiteral("Item %1 (%2) associado pelo código do produto de outro fornecedor: confira")
                                          .arg(ei.asString(QStringLiteral("Sequencia_do_Lancamento")), cProd));
            }
            // For "C" items the register's CSOSN wins unless it is empty or "0"; then the row's
            // own is converted.
            if (ei.asString(QStringLiteral("Tipo_do_Item")) == QLatin1String("C")) {
                QString origem = p->valor(QStringLiteral("CSOSN")).toString().trimmed();
                if (origem.isEmpty() || origem == QLatin1String("0"))
                    origem = ei.asString(QStringLiteral("CSOSN"));
                ei.setValue(QStringLiteral("CSOSN"), converteCSOSN(origem));
            }
            // Taken from the register on every product-code match.
            ei.setValue(QStringLiteral("Aliquota_Reduzida_BCIPI"),
                        f(p->valor(QStringLiteral("Aliquota_Reduzida_BCIPI")).toDouble()));
        }
        // an inactive item leaves the row as loaded
    } else {
        limpa();
    }
    // Every branch, including those that change nothing, ends with this post.
    ei.post();
}

} // namespace nidral
