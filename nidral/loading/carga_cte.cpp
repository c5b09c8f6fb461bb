/*
 * Loads one CT-e XML file into the working note's buffers. Before anything is written it refuses a
 * file that does not end in .xml, a CT-e OS, an unreadable document, a cancelled one, one with a
 * bad key or one already booked. carrega wraps carregaOuFalha and turns any thrown ErroCarga,
 * ErroDataSet or std::exception into log lines and the erro() text; once the note has been
 * recreated, it also leaves a fresh empty note. carregaOuFalha fills the header, the carrier rows,
 * the referenced documents and the single freight item in that order, because the later steps read
 * the Numero_do_Lancamento, company and city that the header step leaves behind. Carrier and item
 * resolution follow, and every look-up after parsing runs inside one read transaction that is
 * committed only on the successful path.
 */
#include "carga_cte.h"

#include "carga_nfe.h"
#include "cfop.h"
#include "cte_leitor.h"
#include "dataset.h"
#include "documentos.h"
#include "emitente_carga.h"
#include "log.h"
#include "modelo.h"
#include "nfe_leitor.h"
#include "preenche_item.h"
#include "referencias.h"
#include "textos_carga.h"
#include "transacao.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace nidral {

namespace {

// Used for a wrong suffix, a file that will not open and a reader error; the last two carry the
// error text as detail.
const QString kInvalido = QStringLiteral("Arquivo inválido, não carregado !");
const QString kNaoCte = QStringLiteral("Arquivo não carregado ! Não é um XML de CT-e válido ! ");
// Raised when NotaEC already holds a row with this access key.
const QString kDuplicado = QStringLiteral(
    "Arquivo não carregado\r\nCT-e já existe no sistema\r\nFaça a exclusão antes de importar novamente");
// Raised both when no company is chosen and, with a detail naming it, when the chosen code is not
// registered.
const QString kSemEmpresa = QStringLiteral("Informe a Empresa ao carregar CTE ! ");
const QString kCancelado = QStringLiteral("Arquivo não carregado ! CT-e cancelado não pode ser importado ! ");
const QString kChaveInvalida = QStringLiteral("Arquivo não carregado ! Chave de acesso do CT-e inválida ! ");
const QString kCteOs = QStringLiteral("Arquivo não carregado ! CT-e OS não é importado ! ");

// No infinity or NaN ever reaches a buffer.
double f(double v) { return std::isfinite(v) ? v : 0.0; }
// Every field name passed through here is a plain ASCII literal, so the Latin-1 conversion
// reproduces it unchanged.
QString n(const char* c) { return QString::fromLatin1(c); }

// An absent date stays an empty column.
void poeData(DataSet& ds, const char* campo, const QDate& d)
{
    // Only a valid date is written; an invalid one leaves the column as append created it.
    if (d.isValid())
        ds.setValue(n(campo), d);
}

// The columns an ICMS group gives the header and the freight item.
struct IcmsCte {
    bool conhecido = false;      // one of the groups with a CST of its own
    QString tributacao;          // item Tributacao_de_ICMS
};

// Maps the ICMS group to the item's Tributacao_de_ICMS letter. For example, group ICMS45 with CST
// "41" gives {true, "N"}, and ICMS60 gives {true, "S"}. A group not tested here returns conhecido
// false, so neither the header nor the item writes ICMS columns or Tipo_Tributacao for it.
IcmsCte classifica(const cte::Icms& i)
{
    const QString g = i.grupo;
    if (g == QLatin1String("ICMS00") || g == QLatin1String("ICMS20"))
        return {true, QStringLiteral("D")};
    if (g == QLatin1String("ICMS45")) {
        if (i.CST == QLatin1String("40"))
            return {true, QStringLiteral("I")};
        if (i.CST == QLatin1String("41"))
            return {true, QStringLiteral("N")};
        if (i.CST == QLatin1String("51"))
            return {true, QStringLiteral("O")};
        // ICMS45 with any other CST still counts as known: the item gets an empty
        // Tributacao_de_ICMS and its Tipo_Tributacao is still built from the CST.
        return {true, QString()};
    }
    if (g == QLatin1String("ICMS60"))
        return {true, QStringLiteral("S")};
    if (g == QLatin1String("ICMS90"))
        return {true, QStringLiteral("O")};
    return {};   // ICMSOutraUF, ICMSSN, none: nothing set
}

// The observation memo: xObs, then "xCampo: xTexto " per ObsCont, each line
// ended by CR LF.
QString observacao(const cte::Compl& c)
{
    // Example: xObs "A" with one ObsCont of xCampo "X" and xTexto "Y" gives "A\r\nX: Y \r\n". With
    // no xObs and no ObsCont the result is empty.
    QString t;
    if (!c.xObs.isEmpty())
        t += c.xObs + QStringLiteral("\r\n");
    for (const auto& o : c.ObsCont)
        t += o.xCampo + QStringLiteral(": ") + o.xTexto + QStringLiteral(" \r\n");
    return t;
}

} // namespace

CarregadorCTe::CarregadorCTe(NotaTrabalho& nota, ReferenciasCarga& refs, TLog& log)
    : m_nota(nota)
    , m_refs(refs)
    , m_log(log)
{
}

// Returns true only when carregaOuFalha runs to its end. m_erro is cleared first so that a load
// that works reports no error.
bool CarregadorCTe::carrega(const QString& arquivo)
{
    QString erro, detalhe;
    m_erro.clear();
    try {
        carregaOuFalha(arquivo);
        return true;
    } catch (const ErroCarga& e) {
        erro = e.texto();
        detalhe = e.detalhe();
    } catch (const ErroDataSet& e) {
        erro = e.texto();
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    // Only ErroCarga carries a detail; the other two kinds log their text alone.
    m_log.Texto().Erro(erro);
    if (!detalhe.isEmpty())
        m_log.Texto().Erro(detalhe);
    // simplified trims the joining space when the detail is empty and folds the CR LF inside texts
    // such as kDuplicado into single spaces.
    m_erro = (erro + QLatin1Char(' ') + detalhe).simplified();
    // Nothing half loaded stays for the review or the posting: a note
    // without its company, its item or its references would be posted as
    // if whole.
    if (m_recriou) {
        // recria may itself throw. Its failure is logged and does not replace the load error
        // already kept in m_erro.
        try {
            m_nota.recria();
        } catch (const std::exception& e) {
            m_log.Texto().Erro(QString::fromUtf8(e.what()));
        }
    }
    // carregaOuFalha already reset m_documento at its start, so after a failure both accessors
    // report no loaded file.
    m_nomeArquivo.clear();
    return false;
}

void CarregadorCTe::carregaOuFalha(const QString& arquivo)
{
    // These are reset before any check, so a load that throws never reports the previous file's
    // name or document. m_recriou stays false until the note is actually recreated.
    m_nomeArquivo.clear();
    m_documento.reset();
    m_recriou = false;
    const QFileInfo info(arquivo);
    if (info.suffix().toUpper() != QLatin1String("XML"))
        throw ErroCarga(kInvalido);   // the note in review stays as it is

    // The log is cleared and the note recreated only after the suffix passes, so a rejected suffix
    // leaves both as the previous load left them.
    m_log.Clear();
    m_log.Cabecalho(QStringLiteral("Carregando arquivo CT-e !"), false);
    // Set before recria, so that even a recria that throws part-way is retried by carrega.
    m_recriou = true;
    m_nota.recria();

    QFile arq(arquivo);
    if (!arq.open(QIODevice::ReadOnly))
        throw ErroCarga(kInvalido, arq.errorString());
    // The whole file is held in memory; these bytes serve the type test, the parse and the
    // signature check alike.
    const QByteArray conteudo = arq.readAll();
    // The root element says what the file is: "cte" in a comment, a text or
    // a namespace of another document does not make it a CT-e.
    if (cte::ehCteOs(conteudo))
        throw ErroCarga(kCteOs);
    if (!cte::ehCte(conteudo))
        throw ErroCarga(kNaoCte);

    // Opened before parsing; its commit is reached only at the end of the successful path.
    Transacao leitura(m_refs.conexao());
    std::shared_ptr<const cte::Documento> documento;
    try {
        // Reader failures become kInvalido with the reader's text as detail.
        documento = std::make_shared<const cte::Documento>(cte::leXml(conteudo));
    } catch (const nfe::ErroLeitura& e) {
        throw ErroCarga(kInvalido, e.texto());
    }
    const cte::Documento& d = *documento;
    // The signature is checked on the raw bytes and logged before the cancellation, key and
    // duplicate tests, so a refused file still leaves its signature line in the log.
    registraAssinatura(m_nota, m_log, confereAssinatura(conteudo, d.chave()));
    if (d.cancelamento.presente)
        throw ErroCarga(kCancelado, QStringLiteral("%1 - %2").arg(d.cancelamento.cStat).arg(d.cancelamento.xMotivo));
    const QString chave = d.chave();
    // The detail shows at most 60 characters of the key.
    if (!cte::chaveValida(chave))
        throw ErroCarga(kChaveInvalida, QStringLiteral("Chave: \"%1\"").arg(chave.left(60)));
    if (m_refs.busca(ReferenciasCarga::NotaEC, {n("Chave_Acesso_NFe")}, {chave}, n("Chave_Acesso_NFe")))
        throw ErroCarga(kDuplicado);

    // Kept before cabecalho because converte compares these two states; a later failure does not
    // clear them.
    m_ufInicio = d.ide.UFIni.trimmed().toUpper();
    m_ufFim = d.ide.UFFim.trimmed().toUpper();
    // Order matters: cabecalho appends the NotaEC row whose Numero_do_Lancamento the next three
    // steps copy, and stores m_empresa, m_cgcEmpresa and m_cidadeEncontrada for referencias,
    // converte and resolveEmitente.
    cabecalho(d);
    linhasTransportador(d);
    referencias(d);
    itemFrete(d);

    // Carrier, city, state and country "BRASIL", then the freight item.
    const QString cnpj = d.emit.documento();
    // The carrier's register record is found by its masked CNPJ; when no record matches, FEmitente
    // holds nothing.
    m_nota.FEmitente = m_refs.busca(ReferenciasCarga::Destinat, {n("CGC")}, {mascaraCnpj(cnpj)}, n("Codigo"));
    // Receives the country name twice, the carrier's state, its city name as written, whether
    // cabecalho found that city, and its corporate name.
    resolveEmitente(m_nota, m_refs, m_log,
                    {QStringLiteral("BRASIL"), QStringLiteral("BRASIL"), d.emit.endereco.UF.trimmed().toUpper(),
                     d.emit.endereco.xMun, m_cidadeEncontrada, d.emit.xNome});
    resolveItem(d);
    m_log.Texto().Simples(QStringLiteral("Arquivo carregado !"));
    m_log.Linha();

    // Attached only after every buffer is filled, and before Tipo_de_Operacao is set.
    if (anexaReacoes)
        anexaReacoes(m_nota);
    DataSet& ec = m_nota.buffer(NotaTrabalho::NotaEC);
    ec.first();
    ec.edit();
    // A CT-e load marks the header "O"; the NF-e loader writes "C" in the same place.
    ec.setValue(n("Tipo_de_Operacao"), QStringLiteral("O"));
    ec.post();
    // Both buffers are left on their first row for the review.
    m_nota.buffer(NotaTrabalho::NotaEI).first();
    leitura.commit();
    // The name and document are stored only after the commit, so they describe a completed load
    // only.
    m_nomeArquivo = info.fileName();
    m_documento = std::move(documento);
}

QString CarregadorCTe::converte(const QString& cfop) const
{
    // Uses the activity of m_empresa, so every call comes after cabecalho has stored the company;
    // the CT-e's start and end states stand in for the two states being compared.
    return ConverteCFOP(cfop, m_refs.atividadeEmpresa(m_empresa), m_ufInicio, m_ufFim);
}

void CarregadorCTe::cabecalho(const cte::Documento& d)
{
    DataSet& ec = m_nota.buffer(NotaTrabalho::NotaEC);
    ec.append();
    const QString numero = zerosEsquerda(QString::number(d.ide.nCT), 6);
    ec.setValue(n("Numero_do_Documento"), numero);
    m_log.Texto().Simples(QStringLiteral("Nº do Documento: ") + numero);
    ec.setValue(n("Codigo_do_Documento"), QStringLiteral("CT-E"));
    ec.setValue(n("Tipo_do_Documento"), QStringLiteral("CT-E"));
    ec.setValue(n("Serie_do_Documento"), QString::number(d.ide.serie));
    // Cleared here and filled near the end of this method, once the company whose activity the
    // conversion needs is known.
    ec.setValue(n("CFO"), QString());
    // The entry date of a CT-e is its emission date.
    poeData(ec, "Data_de_Emissao", d.ide.dEmi);
    poeData(ec, "Data_de_Entrada", d.ide.dEmi);
    static const char* const tipos[] = {"NORMAL", "COMPLEMENTO", "ANULACAO", "SUBSTITUTO"};
    // A tpCTe outside 0 to 3 leaves both columns unset; for example, 2 writes "2" and "ANULACAO".
    if (d.ide.tpCTe >= 0 && d.ide.tpCTe <= 3) {
        ec.setValue(n("Tipo_de_NF"), QString::number(d.ide.tpCTe));
        ec.setValue(n("Descricao_Tipo_NF"), QString::fromLatin1(tipos[d.ide.tpCTe]));
    }
    ec.setValue(n("Tipo_de_Pagamento"), QStringLiteral("O"));
    ec.setValue(n("Descricao_Tipo_Pagamento"), QStringLiteral("OUTROS"));
    ec.setValue(n("Chave_Acesso_NFe"), d.chave());
    const double total = f(d.vPrest.vTPrest);
    ec.setValue(n("Valor_Mercadoria_Liquido"), total);
    // The net value and Valor_Nota_Fiscal keep the sign of vTPrest; only Valor_Mercadoria is made
    // positive.
    ec.setValue(n("Valor_Mercadoria"), std::fabs(total));

    const cte::Icms& i = d.imp.ICMS;
    const IcmsCte c = classifica(i);
    double substituicao = 0;
    // ICMS60 writes only the retained substitution columns. ICMS45 zeroes the header's own base
    // and tax. Other known groups take vBC and vICMS, and unknown groups leave all four untouched.
    if (i.grupo == QLatin1String("ICMS60")) {
        ec.setValue(n("Valor_BCSubstituicao_ICMS"), f(i.vBCSTRet));
        ec.setValue(n("Valor_Substituicao_ICMS"), f(i.vICMSSTRet));
        substituicao = f(i.vICMSSTRet);
    } else if (i.grupo == QLatin1String("ICMS45")) {
        ec.setValue(n("Valor_BCICMS"), 0.0);
        ec.setValue(n("Valor_ICMS"), 0.0);
    } else if (c.conhecido) {
        ec.setValue(n("Valor_BCICMS"), f(i.vBC));
        ec.setValue(n("Valor_ICMS"), f(i.vICMS));
    }
    ec.setValue(n("Valor_Nota_Fiscal"), total);
    // "1" only when retained ST is positive, which can happen only for ICMS60.
    ec.setValue(n("Recolhimento_Substituicao"), substituicao > 0 ? QStringLiteral("1") : QStringLiteral("0"));
    ec.setValue(n("Frete_Incluso_na_Nota"), QStringLiteral(":"));
    // The payer: sender or dispatcher pay (CIF), receiver or recipient
    // (FOB); another party leaves the freight mode open.
    switch (d.ide.toma) {
    case 0:
    case 1: ec.setValue(n("Tipo_CTR"), QStringLiteral("1")); break;
    case 2:
    case 3: ec.setValue(n("Tipo_CTR"), QStringLiteral("2")); break;
    default: break;
    }

    // A missing callback counts the same as a cancelled choice and gives "3".
    const std::optional<QString> natureza = escolheNaturezaFrete ? escolheNaturezaFrete() : std::nullopt;
    ec.setValue(n("Natureza_do_Frete"), natureza ? *natureza : QStringLiteral("3"));

    const std::optional<QString> empresa = escolheEmpresa ? escolheEmpresa() : std::nullopt;
    // A missing callback, a cancelled choice or a blank code ends the load here, and carrega then
    // recreates the note.
    if (!empresa || empresa->trimmed().isEmpty())
        throw ErroCarga(kSemEmpresa);
    const ReferenciasCarga::Empresa dados = m_refs.empresa(*empresa);
    if (!dados.existe)
        throw ErroCarga(kSemEmpresa, QStringLiteral("Empresa ") + empresa->trimmed() + QStringLiteral(" não cadastrada"));
    m_empresa = empresa->trimmed();
    // The company's CNPJ is kept so that referencias can tell the company's own notes from others.
    m_cgcEmpresa = dados.cgc;
    ec.setValue(n("Codigo_da_Empresa"), m_empresa);
    ec.setValue(n("Nome_Fantasia_Empresa"), dados.nome);

    const QDateTime agora = QDateTime::currentDateTime();
    ec.setValue(n("Data_Inclusao"), agora.date());
    ec.setValue(n("Hora_Inclusao"), agora.time().toString(QStringLiteral("hh:mm")));
    ec.setValue(n("CGC"), mascaraCnpj(d.emit.documento()));
    ec.setValue(n("Nome_Fantasia_EmitDest"), d.emit.xFant);
    ec.setValue(n("Razao_Social"), d.emit.xNome);
    ec.setValue(n("Tipo"), QStringLiteral("F"));
    ec.setValue(n("Tipo_Pessoa"), QStringLiteral("JURIDICA"));
    ec.setValue(n("CFO"), converte(d.ide.CFOP));
    // The two municipality columns are written only when this buffer defines them.
    if (ec.hasField(n("Cod_Mun_Origem")))
        ec.setValue(n("Cod_Mun_Origem"), QString::number(d.ide.cMunIni));
    if (ec.hasField(n("Cod_Mun_Destino")))
        ec.setValue(n("Cod_Mun_Destino"), QString::number(d.ide.cMunFim));

    const auto& e = d.emit.endereco;
    // The city is resolved against the register with the fixed country code 1058 and "BRASIL"; the
    // result is kept for resolveEmitente.
    m_cidadeEncontrada = cidadeEmitente(m_nota, m_refs, {e.cMun, e.xMun, e.UF, 1058, QStringLiteral("BRASIL")});

    // The observation memo becomes the header's Observacao; a text longer
    // than the column is cut there and said so, never refused in silence.
    QString obs = observacao(d.complemento);
    // The width is 0 when the column is absent or declares no size, and then nothing is cut. For
    // example, width 500 and a 620-character memo stores the first 500 characters and logs a
    // warning.
    const int largura = ec.hasField(n("Observacao")) ? ec.fieldByName(n("Observacao")).campo().tamanho : 0;
    if (largura > 0 && obs.size() > largura) {
        obs.truncate(largura);
        m_log.Texto().Atencao(QStringLiteral("Observação do CT-e cortada em %1 caracteres").arg(largura));
    }
    if (ec.hasField(n("Observacao")))
        ec.setValue(n("Observacao"), obs);
    ec.setValue(n("ICMS_Sobre_Total_NF"), QStringLiteral("0"));
    ec.post();
}

void CarregadorCTe::linhasTransportador(const cte::Documento& d)
{
    // The carrier is kept as written, in Brazil; the CT-e names no
    // municipal registration.
    LinhasEmitente l = linhasDoDocumento(d.emit);
    l.im.clear();
    l.pais = QStringLiteral("BRASIL");
    l.codigoPais = 1058;
    // The adjusted lines go to the shared linhasEmitente, which the NF-e loader also calls after
    // upper-casing its own lines.
    linhasEmitente(m_nota, l, m_log);
}

void CarregadorCTe::referencias(const cte::Documento& d)
{
    DataSet& er = m_nota.buffer(NotaTrabalho::NotaER);
    const QString lancamento = m_nota.buffer(NotaTrabalho::NotaEC).asString(n("Numero_do_Lancamento"));
    const QString cgcEmpresa = DocumentoSemMascara(m_cgcEmpresa);
    // One counter spans both loops: the NF-e key rows are numbered first from 1, then the
    // paper-note rows continue the count.
    int seq = 0;
    auto novaLinha = [&]() {
        er.append();
        er.setValue(n("Numero_do_Lancamento"), lancamento);
        er.setValue(n("Sequencia_do_Lancamento"), ++seq);
    };
    // Issuer and participant of a transported note: "0" when the company
    // issued it (the sale in VEN_NOTAC gives the customer), "1" otherwise.
    auto participante = [&](const std::unique_ptr<TClasseBase>& achado, bool venda) {
        // A missing record leaves the participant columns empty.
        if (!achado)
            return;
        auto v = [&](const char* c) { return achado->valor(n(c)); };
        // This runs after dPrev has been written, so the found note's own date replaces the one in
        // Data_Documento when it is valid.
        poeData(er, "Data_Documento", v(venda ? "Data_de_Saida" : "Data_de_Entrada").toDate());
        er.setValue(n("CNPJ_CPF"), v("CGC"));
        if (venda)
            er.setValue(n("IE"), v("IE"));
        er.setValue(n("Codigo_Participante"), v("Codigo"));
        er.setValue(n("Nome_Participante"), v("Razao_Social"));
    };

    for (const cte::InfNFe& r : d.infDoc.infNFe) {
        novaLinha();
        const QString k = r.chave.trimmed();
        // An empty key takes neither branch, so that row also keeps only its numbering.
        if (!k.isEmpty() && !cte::chaveValida(k)) {
            // Cutting a malformed key by position would store parts of other
            // fields: the row keeps its numbering only, and the log says so.
            m_log.Texto().Atencao(QStringLiteral("Chave referenciada inválida: ") + k.left(60));
        } else if (!k.isEmpty()) {
            // Slices the 44-digit key: positions 20–21 give the model, 22–24 the series, 25–33 the
            // number, the first two the state code and 6–19 the issuer's CNPJ.
            er.setValue(n("Modelo_Documento"), k.mid(20, 2));
            poeData(er, "Data_Documento", r.dPrev);
            poeData(er, "Data_Entrega_Prevista", r.dPrev);
            er.setValue(n("Numero_Documento"), k.mid(25, 9));
            er.setValue(n("Serie_Documento"), k.mid(22, 3));
            // The numeric state code is turned into the state abbreviation; when no state matches,
            // UF is written empty.
            auto uf = m_refs.busca(ReferenciasCarga::Estados, {n("Codigo_UF")}, {k.left(2).toInt()}, n("UF"));
            er.setValue(n("UF"), uf ? uf->valor(n("UF")).toString() : QString());
            er.setValue(n("Chave_Acesso"), k);
            // The issuer by the CNPJs without mask, whatever mask the
            // company's register writes its own in.
            const bool propria = !cgcEmpresa.isEmpty() && cgcEmpresa == DocumentoSemMascara(k.mid(6, 14));
            er.setValue(n("IND_EMIT"), propria ? QStringLiteral("0") : QStringLiteral("1"));
            // An own note is looked up among the issued sales notes (NotasSaida), any other note
            // among the booked entries (NotaEC), both by the full key.
            participante(m_refs.busca(propria ? ReferenciasCarga::NotasSaida : ReferenciasCarga::NotaEC,
                                      {n("Chave_Acesso_NFe")}, {k}, n("Chave_Acesso_NFe")),
                         propria);
        }
        er.post();
    }

    // Paper notes: the document names no issuer for them; they are the
    // sender's notes, so the sender's CNPJ decides (never the key of another
    // document read before them).
    const QString remetente = d.rem.documento();
    // Worked out once, because every paper note shares the same sender.
    const bool propria = !cgcEmpresa.isEmpty() && DocumentoSemMascara(remetente) == cgcEmpresa;
    for (const cte::InfNF& p : d.infDoc.infNF) {
        novaLinha();
        const QString mod = p.mod.trimmed();
        // "4" becomes "04" and "1" becomes "01"; any other model, such as "55", is stored as
        // written.
        er.setValue(n("Modelo_Documento"), mod == QLatin1String("4") ? QStringLiteral("04")
                                           : mod == QLatin1String("1") ? QStringLiteral("01") : mod);
        poeData(er, "Data_Documento", p.dPrev);
        poeData(er, "Data_Entrega_Prevista", p.dPrev);
        er.setValue(n("Numero_Documento"), p.nDoc);
        er.setValue(n("Serie_Documento"), p.serie);
        // Without a sender document, IND_EMIT and the participant columns stay empty.
        if (!remetente.isEmpty()) {
            er.setValue(n("IND_EMIT"), propria ? QStringLiteral("0") : QStringLiteral("1"));
            er.setValue(n("CNPJ_CPF"), mascaraCnpj(remetente));
            if (propria) {
                // The own sales note is matched by company, number and series, not by a key, since
                // paper notes have none.
                participante(m_refs.busca(ReferenciasCarga::NotasSaida,
                                          {n("Codigo da Empresa"), n("Numero do Documento"), n("Serie do Documento")},
                                          {m_empresa, p.nDoc, p.serie}, n("Numero_do_Documento")),
                             true);
            } else if (auto f = m_refs.busca(ReferenciasCarga::Destinat, {n("CGC")}, {mascaraCnpj(remetente)},
                                             n("Codigo"))) {
                // Only a sender found in the register fills IE, code and name; otherwise only the
                // masked CNPJ stays.
                er.setValue(n("IE"), f->valor(n("IE")));
                er.setValue(n("Codigo_Participante"), f->valor(n("Codigo")));
                er.setValue(n("Nome_Participante"), f->valor(n("Razao_Social")));
            }
        }
        er.post();
    }
    // infOutros (declarations, other documents) are not referenced.
}

void CarregadorCTe::itemFrete(const cte::Documento& d)
{
    DataSet& ei = m_nota.buffer(NotaTrabalho::NotaEI);
    DataSet& ec = m_nota.buffer(NotaTrabalho::NotaEC);
    // Controls stay disabled while the row is built; Reabilita re-enables them on every exit,
    // including a throw.
    ei.disableControls();
    struct Reabilita {
        DataSet& ds;
        ~Reabilita() { ds.enableControls(); }
    } reabilita{ei};

    ei.append();
    ei.setValue(n("Numero_do_Lancamento"), ec.asString(n("Numero_do_Lancamento")));
    ei.setValue(n("Tipo_do_Item"), QStringLiteral("F"));
    ei.setValue(n("Tributacao_de_IPI"), QStringLiteral("N"));
    ei.setValue(n("IPI_CST"), QStringLiteral("03"));

    const cte::Icms& i = d.imp.ICMS;
    const IcmsCte c = classifica(i);
    if (c.conhecido)
        ei.setValue(n("Tributacao_de_ICMS"), c.tributacao);
    // FTemST is raised only by ICMS60, the one group classified "S".
    if (c.tributacao == QLatin1String("S"))
        m_nota.FTemST = true;

    ei.setValue(n("Tributacao_de_ISSQN"), QStringLiteral("N"));
    ei.setValue(n("Tributacao_de_ISSQN_Aux"), QStringLiteral("N"));
    // The freight item carries no ISSQN, PIS or COFINS, so all of these are zeroed explicitly.
    for (const char* z : {"Aliquota_de_ISSQN", "ISSQN_BC", "Valor_do_ISSQN", "Codigo_Servico", "ISSQN_Municipio",
                          "PIS_BC", "PIS_Aliquota", "PIS_Valor", "COFINS_BC", "COFINS_Aliquota", "COFINS_Valor"})
        ei.setValue(n(z), 0.0);

    const double total = f(d.vPrest.vTPrest);
    ei.setValue(n("Sequencia_do_Lancamento"), 1);
    // The item code is the carrier's CNPJ as written, the same value resolveItem uses to search
    // the supplier-product register.
    ei.setValue(n("Codigo_do_Item_Nota"), d.emit.CNPJ);
    ei.setValue(n("Descricao_do_Item_Nota"), QStringLiteral("FRETE"));
    ei.setValue(n("Quantidade"), 1.0);
    ei.setValue(n("Quantidade_Convertida"), 1.0);
    for (const char* u : {"Unidade_Fiscal", "Unidade_Interna", "Unidade_Entrada"})
        ei.setValue(n(u), QStringLiteral("UN"));
    // Quantity is 1, so the unit price equals the total.
    ei.setValue(n("Preco_Unitario"), total);
    ei.setValue(n("Taxa_Desconto_Unitario"), 0.0);
    ei.setValue(n("Preco_Total"), total);

    const QString g = i.grupo;
    // ICMS00, ICMS20 and ICMS90 copy rate, base and tax; only ICMS20 also writes the base
    // reduction.
    if (g == QLatin1String("ICMS00") || g == QLatin1String("ICMS20") || g == QLatin1String("ICMS90")) {
        if (g == QLatin1String("ICMS20"))
            ei.setValue(n("Aliquota_Reduzida_BCICMS"), f(i.pRedBC));
        ei.setValue(n("Aliquota_de_ICMS"), f(i.pICMS));
        ei.setValue(n("ICMS_BC"), f(i.vBC));
        ei.setValue(n("Valor_do_ICMS"), f(i.vICMS));
    } else if (g == QLatin1String("ICMS45")) {
        ei.setValue(n("Aliquota_de_ICMS"), 0.0);
        ei.setValue(n("ICMS_BC"), 0.0);
        ei.setValue(n("Valor_do_ICMS"), 0.0);
    } else if (g == QLatin1String("ICMS60")) {
        // ICMS60 shows the retained ST rate as the item's rate, with its own tax at zero.
        ei.setValue(n("Aliquota_de_ICMS"), f(i.pICMSSTRet));
        ei.setValue(n("Valor_do_ICMS"), 0.0);
        ei.setValue(n("ICMS_BC"), 0.0);   // the header's own base, which ICMS60 leaves unset
        ei.setValue(n("ICMS_ST_BC"), f(i.vBCSTRet));
        ei.setValue(n("ICMS_ST_Valor"), f(i.vICMSSTRet));
    }
    if (c.conhecido)
        ei.setValue(n("Tipo_Tributacao"), QStringLiteral("0") + i.CST.trimmed().right(2).rightJustified(2, QLatin1Char('0')));

    ei.setValue(n("CFO"), converte(d.ide.CFOP));
    ei.setValue(n("Edita_Descricao_do_Item"), QStringLiteral("N"));
    ei.setValue(n("ATUALIZA_TBPRITE"), false);
    ei.post();
}

void CarregadorCTe::resolveItem(const cte::Documento& d)
{
    DataSet& ei = m_nota.buffer(NotaTrabalho::NotaEI);
    // The freight item is the only row in NotaEI.
    ei.first();
    ei.edit();
    PreencheItem preenche(m_nota, m_refs);
    // The freight item is matched by the carrier's CNPJ as written.
    const QString fornecedor = d.emit.CNPJ;
    // An empty CNPJ skips the search and goes straight to limpa.
    auto p = fornecedor.isEmpty()
        ? nullptr
        : m_refs.busca(ReferenciasCarga::FornProd, {n("Codigo_Fornecedor")}, {fornecedor}, n("Codigo_do_Item"));
    // The value is -1 when no register record was found or its item is missing from the item
    // master.
    const int linha = p ? m_refs.linhaItem(p->valor(n("Codigo_do_Item")).toString()) : -1;
    if (p && linha >= 0) {
        // As the register's fill, without the colour and barcode columns.
        const QStringList intocadas{n("Codigo_da_Cor_Tecido"), n("Descricao_da_Cor_Tecido"), n("CD_Barras_Item_CAD")};
        // The three columns are saved before doRegistro and written back after it, so the
        // register's fill cannot change them.
        QVariantList antes;
        for (const QString& c : intocadas)
            antes << ei.value(c);
        preenche.doRegistro(*p, linha);
        for (int k = 0; k < intocadas.size(); ++k)
            ei.setValue(intocadas[k], antes[k]);
        ei.setValue(n("IPI_CST"), p->valor(n("IPI_CST")));
        ei.setValue(n("Aliquota_de_IPI"), f(p->valor(n("Aliquota_de_IPI")).toDouble()));
        // Keeps the row's origin digit and takes the two CST digits from the register: a row "060"
        // with a register "241" becomes "041".
        ei.setValue(n("Tipo_Tributacao"),
                    ei.asString(n("Tipo_Tributacao")).left(1) + p->valor(n("Tipo_Tributacao")).toString().mid(1, 2));
    } else {
        // No register record, or one whose item the item master lacks: the
        // user chooses the item.
        preenche.limpa(fornecedor, converte(d.ide.CFOP));
    }
    ei.post();
}

} // namespace nidral
