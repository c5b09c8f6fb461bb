/*
 * Checks the XMLDSig signature of an NF-e or CT-e and reports it as a ResultadoAssinatura.
 * confereAssinatura parses with no network access and no DTD, then finds the signed element and
 * its group and reads the emitter and emission date. It collects the KeyInfo certificates,
 * requires a single Reference to the group's Id, and calls verifica with each certificate until
 * one verifies. After that it checks the access key, the emitter against the certificate's CNPJ or
 * CPF, and validity at emission. iniciaAssinaturaXml must succeed first; it routes xmlsec errors
 * into a per-thread string.
 */
#include "assinatura.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <openssl/asn1.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <QRegularExpression>
#include <QStringList>
#include <climits>
#include <memory>
#include <mutex>
#include <vector>

namespace nidral {

namespace {

// Signature elements count only in this namespace, while the document's own elements are matched
// by local name alone.
const char* const kDsig = "http://www.w3.org/2000/09/xmldsig#";
// The certificates a signature may carry beside the signer's (its chain).
constexpr int kMaxCertificados = 8;

// The last message of the XML-security library on this thread: the reason
// of a signature that could not be processed. Nothing goes to stderr.
thread_local QString t_ultimoErro;

// Joins the non-empty object, subject and message with ": ". For example, an object "a", an empty
// subject and a message "b" give "a: b"; the file, line, function and reason code are dropped.
void registraErro(const char*, int, const char*, const char* objeto, const char* assunto, int, const char* msg)
{
    QStringList partes;
    for (const char* p : {objeto, assunto, msg})
        if (p && *p)
            partes << QString::fromUtf8(p);
    t_ultimoErro = partes.join(QStringLiteral(": "));
}

} // namespace

// Runs the setup once per process. Any failed step returns early and leaves pronta false for the
// rest of the process, and the error callback is installed only after every step has succeeded.
bool iniciaAssinaturaXml()
{
    static std::once_flag uma;
    static bool pronta = false;
    std::call_once(uma, [] {
        xmlInitParser();
        if (xmlSecInit() < 0 || xmlSecCheckVersion() != 1)
            return;
        if (xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
            return;
        xmlSecErrorsSetCallback(registraErro);
        pronta = true;
    });
    return pronta;
}

namespace {

bool ehNome(const xmlNode* n, const char* nome)
{
    return n && n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST nome);
}

// Stricter than ehNome: the element must also be in the XMLDSig namespace, so a Signature without
// it is not found.
bool ehDsig(const xmlNode* n, const char* nome)
{
    return ehNome(n, nome) && n->ns && xmlStrEqual(n->ns->href, BAD_CAST kDsig);
}

// First element child of that local name (whatever its namespace, as the
// document reader finds it).
xmlNode* filho(const xmlNode* pai, const char* nome)
{
    for (xmlNode* c = pai ? pai->children : nullptr; c; c = c->next)
        if (ehNome(c, nome))
            return c;
    return nullptr;
}

xmlNode* filhoDsig(const xmlNode* pai, const char* nome)
{
    for (xmlNode* c = pai ? pai->children : nullptr; c; c = c->next)
        if (ehDsig(c, nome))
            return c;
    return nullptr;
}

// xmlNodeGetContent concatenates the text of all descendants, which is then trimmed; a null node
// gives an empty string.
QString texto(const xmlNode* n)
{
    if (!n)
        return {};
    xmlChar* t = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed();
    xmlFree(t);
    return s;
}

QString atributo(const xmlNode* n, const char* nome)
{
    // A missing attribute gives a null pointer, which converts to an empty string.
    xmlChar* v = xmlGetNoNsProp(n, BAD_CAST nome);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

// Letters and digits only, upper-cased (a CNPJ may be alphanumeric).
QString soAlfanumericos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            r += c.toUpper();
    return r;
}

// Converts any ASN.1 string type to UTF-8; a null string or a failed conversion gives an empty
// QString.
QString utf8(const ASN1_STRING* s)
{
    unsigned char* p = nullptr;
    const int n = s ? ASN1_STRING_to_UTF8(&p, s) : -1;
    if (n < 0)
        return {};
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(p), n);
    OPENSSL_free(p);
    return r;
}

QString campoNome(const X509_NAME* nome, int nid)
{
    // Only the first entry with that nid is read; a missing name or entry gives an empty string.
    const int i = nome ? X509_NAME_get_index_by_NID(nome, nid, -1) : -1;
    return i < 0 ? QString() : utf8(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, i))).trimmed();
}

QDateTime instante(const ASN1_TIME* t)
{
    struct tm tm {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return {};
    // struct tm counts years from 1900 and months from 0, hence the additions. An unreadable time
    // gives an invalid QDateTime.
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec),
                     Qt::UTC);
}

// The ICP-Brasil otherName values of the subject's alternative names, by OID.
QString outroNome(X509* x, const char* oid)
{
    // The loop stops at the first non-empty match. OBJ_obj2txt with 1 gives the dotted numeric
    // form, so oid is compared as a string such as "2.16.76.1.3.3"; string values are taken as raw
    // bytes read as Latin-1.
    QString valor;
    auto* nomes = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(x, NID_subject_alt_name, nullptr, nullptr));
    for (int i = 0; nomes && i < sk_GENERAL_NAME_num(nomes) && valor.isEmpty(); ++i) {
        const GENERAL_NAME* g = sk_GENERAL_NAME_value(nomes, i);
        if (g->type != GEN_OTHERNAME || !g->d.otherName || !g->d.otherName->value)
            continue;
        char texto[96];
        if (OBJ_obj2txt(texto, sizeof texto, g->d.otherName->type_id, 1) <= 0 || qstrcmp(texto, oid) != 0)
            continue;
        const ASN1_TYPE* v = g->d.otherName->value;
        switch (v->type) {
        case V_ASN1_OCTET_STRING:
        case V_ASN1_PRINTABLESTRING:
        case V_ASN1_UTF8STRING:
        case V_ASN1_IA5STRING:
        case V_ASN1_VISIBLESTRING:
        case V_ASN1_T61STRING:
            valor = QString::fromLatin1(reinterpret_cast<const char*>(ASN1_STRING_get0_data(v->value.asn1_string)),
                                        ASN1_STRING_length(v->value.asn1_string));
            break;
        default: break;
        }
    }
    GENERAL_NAMES_free(nomes);
    return valor;
}

// Who the certificate names: an e-CNPJ its company's CNPJ (the common name
// ends with ":" and the 14 characters, or the otherName 2.16.76.1.3.3), an
// e-CPF the person's CPF (":" and 11 digits, or characters 9-19 of the
// otherName 2.16.76.1.3.1).
QString documentoDoCertificado(X509* x, const QString& cn)
{
    // Tried in order: the otherName CNPJ if it cleans to 14 characters, then the common name's
    // suffix, then the CPF inside the person's otherName. Nothing found gives an empty string.
    const QString cnpj = soAlfanumericos(outroNome(x, "2.16.76.1.3.3"));
    if (cnpj.size() == 14)
        return cnpj;
    const int dois = cn.lastIndexOf(QLatin1Char(':'));
    const QString sufixo = dois < 0 ? QString() : cn.mid(dois + 1).trimmed();
    // The suffix after the last ':' must be 14 or 11 ASCII letters or digits. For example, a CN
    // "ACME:12345678000190" yields "12345678000190"; lower-case letters pass and are returned
    // upper-cased.
    if ((sufixo.size() == 14 || sufixo.size() == 11) && soAlfanumericos(sufixo) == sufixo.toUpper())
        return sufixo.toUpper();
    const QString pf = outroNome(x, "2.16.76.1.3.1");
    if (pf.size() >= 19) {
        // mid(8, 11) takes characters 9 to 19, so the value needs at least 19 characters, and the
        // 11 taken must already be ASCII alphanumeric.
        const QString cpf = pf.mid(8, 11);
        if (soAlfanumericos(cpf) == cpf)
            return cpf;
    }
    return {};
}

// A certificate carried in KeyInfo: der is kept because verifica loads the key from the DER bytes,
// and x509 is the parsed form used to describe it.
struct Certificado {
    QByteArray der;
    std::unique_ptr<X509, decltype(&X509_free)> x509{nullptr, X509_free};
};

void descreveCertificado(const Certificado& c, ResultadoAssinatura& r)
{
    X509* x = c.x509.get();
    r.titular = campoNome(X509_get_subject_name(x), NID_commonName);
    r.documentoTitular = documentoDoCertificado(x, r.titular);
    r.emissor = campoNome(X509_get_issuer_name(x), NID_commonName);
    // When the issuer has no common name, its organization name is used instead.
    if (r.emissor.isEmpty())
        r.emissor = campoNome(X509_get_issuer_name(x), NID_organizationName);
    r.validoDe = instante(X509_get0_notBefore(x));
    r.validoAte = instante(X509_get0_notAfter(x));
}

// Takes r by value, so the certificate and emitter fields already filled stay in the returned
// result.
ResultadoAssinatura invalida(ResultadoAssinatura r, const QString& motivo)
{
    r.situacao = ResultadoAssinatura::Situacao::Invalida;
    r.motivo = motivo;
    return r;
}

enum class Verificacao { Conferida, ConteudoAlterado, ValorNaoConfere, Erro };

// One verification of the signature with the public key of one certificate:
// same-document references only, the enveloped-signature and
// canonicalisation transforms, SHA-1 or SHA-256 digests, RSA signatures.
Verificacao verifica(xmlNode* assinatura, const Certificado& c, QString* erro)
{
    // Cleared so that a message left by an earlier check on this thread is not reported as the
    // reason for this one.
    t_ultimoErro.clear();
    xmlSecKeyPtr chave = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(c.der.constData()),
                                                      static_cast<xmlSecSize>(c.der.size()), xmlSecKeyDataFormatCertDer,
                                                      nullptr, nullptr, nullptr);
    if (!chave) {
        *erro = QStringLiteral("chave do certificado ilegível");
        return Verificacao::Erro;
    }
    std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)> ctx(xmlSecDSigCtxCreate(nullptr),
                                                                         xmlSecDSigCtxDestroy);
    if (!ctx) {
        xmlSecKeyDestroy(chave);
        *erro = QStringLiteral("verificação não iniciada");
        return Verificacao::Erro;
    }
    ctx->signKey = chave;   // the context frees it; KeyInfo is then not used to find a key
    ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    // Only these algorithms are allowed for SignedInfo canonicalisation and the signature value;
    // any other algorithm makes xmlSecDSigCtxVerify fail, which ends as Erro carrying the
    // library's message.
    for (xmlSecTransformId t : {xmlSecTransformInclC14NId, xmlSecTransformInclC14NWithCommentsId,
                                xmlSecTransformExclC14NId, xmlSecTransformExclC14NWithCommentsId,
                                xmlSecTransformRsaSha1Id, xmlSecTransformRsaSha256Id}) {
        if (xmlSecDSigCtxEnableSignatureTransform(ctx.get(), t) < 0) {
            *erro = QStringLiteral("verificação não iniciada");
            return Verificacao::Erro;
        }
    }
    // Reference transforms are limited to the enveloped transform, the four C14N variants and
    // SHA-1 or SHA-256 digests.
    for (xmlSecTransformId t : {xmlSecTransformEnvelopedId, xmlSecTransformInclC14NId,
                                xmlSecTransformInclC14NWithCommentsId, xmlSecTransformExclC14NId,
                                xmlSecTransformExclC14NWithCommentsId, xmlSecTransformSha1Id,
                                xmlSecTransformSha256Id}) {
        if (xmlSecDSigCtxEnableReferenceTransform(ctx.get(), t) < 0) {
            *erro = QStringLiteral("verificação não iniciada");
            return Verificacao::Erro;
        }
    }
    // The signature counts as conferida only when the call succeeds and the context's status is
    // succeeded; a return code of 0 alone is not enough.
    const int rc = xmlSecDSigCtxVerify(ctx.get(), assinatura);
    if (rc == 0 && ctx->status == xmlSecDSigStatusSucceeded)
        return Verificacao::Conferida;
    // A reference whose digest does not match: the signed content changed.
    for (xmlSecSize i = 0; i < xmlSecPtrListGetSize(&ctx->signedInfoReferences); ++i) {
        auto* ref = static_cast<xmlSecDSigReferenceCtxPtr>(xmlSecPtrListGetItem(&ctx->signedInfoReferences, i));
        if (ref && ref->status == xmlSecDSigStatusInvalid)
            return Verificacao::ConteudoAlterado;
    }
    // A return code of 0 with every digest matching means the signature value does not verify with
    // this certificate's key. A negative return code means processing failed and is reported with
    // the library's last message.
    if (rc == 0)
        return Verificacao::ValorNaoConfere;
    *erro = t_ultimoErro.isEmpty() ? QStringLiteral("assinatura ilegível") : t_ultimoErro;
    return Verificacao::Erro;
}

// The moment of emission as written (with its offset); a date alone (dEmi
// of older layouts) gives only the date.
void emissao(const xmlNode* ide, QDateTime* momento, QDate* dia)
{
    // dhEmi with an offset, as in YYYY-MM-DDThh:mm:ss-03:00, gives both the moment and its date
    // from the first 10 characters. Without dhEmi, the momento is left invalid and only dEmi's
    // date is read.
    const QString dh = texto(filho(ide, "dhEmi"));
    if (!dh.isEmpty()) {
        *momento = QDateTime::fromString(dh, Qt::ISODate);
        *dia = QDate::fromString(dh.left(10), Qt::ISODate);
        return;
    }
    *dia = QDate::fromString(texto(filho(ide, "dEmi")).left(10), Qt::ISODate);
}

// A CNPJ matches on its first 8 characters, the company root, so "12345678000190" and
// "12345678000270" agree. A CPF must match exactly, and mixed or other lengths never match.
bool mesmoEmitente(const QString& emitente, const QString& certificado)
{
    if (emitente.size() == 14 && certificado.size() == 14)
        return emitente.left(8) == certificado.left(8);
    if (emitente.size() == 11 && certificado.size() == 11)
        return emitente == certificado;
    return false;
}

// Formats the UTC date as dd/MM/yyyy; an invalid value gives an empty string.
QString data(const QDateTime& d) { return d.isValid() ? d.toUTC().date().toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// "12345678000190" gives "12.345.678/0001-90" and "12345678901" gives "123.456.789-01"; any other
// length is returned unchanged.
QString mascara(const QString& doc)
{
    if (doc.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5").arg(doc.left(2), doc.mid(2, 3), doc.mid(5, 3), doc.mid(8, 4), doc.mid(12));
    if (doc.size() == 11)
        return QStringLiteral("%1.%2.%3-%4").arg(doc.left(3), doc.mid(3, 3), doc.mid(6, 3), doc.mid(9));
    return doc;
}

} // namespace

QString textoSituacao(ResultadoAssinatura::Situacao s)
{
    // Ausente breaks out to the final return, which also covers any value not listed in the
    // switch.
    switch (s) {
    case ResultadoAssinatura::Situacao::Conferida: return QStringLiteral("conferida");
    case ResultadoAssinatura::Situacao::Invalida: return QStringLiteral("inválida");
    case ResultadoAssinatura::Situacao::Ausente: break;
    case ResultadoAssinatura::Situacao::OutroCnpj: return QStringLiteral("de outro CNPJ");
    case ResultadoAssinatura::Situacao::CertificadoVencido: return QStringLiteral("certificado vencido");
    }
    return QStringLiteral("ausente");
}

QString ResultadoAssinatura::texto() const { return textoSituacao(situacao); }

QString ResultadoAssinatura::linhaLog() const
{
    QString l = QStringLiteral("Assinatura digital: ") + texto();
    if (temCertificado()) {
        l += QStringLiteral(" - certificado de ") + titular;
        // The masked document is added only when the holder's name does not already contain it, as
        // with a CN like "ACME:12345678000190".
        if (!documentoTitular.isEmpty() && !titular.contains(documentoTitular))
            l += QStringLiteral(" (") + mascara(documentoTitular) + QLatin1Char(')');
        l += QStringLiteral(", válido de ") + data(validoDe) + QStringLiteral(" a ") + data(validoAte);
    }
    if (!motivo.isEmpty())
        l += QStringLiteral(" - ") + motivo;
    return l;
}

ResultadoAssinatura semAssinatura(const QString& motivo)
{
    // A default ResultadoAssinatura is Ausente, so this only attaches the reason.
    ResultadoAssinatura r;
    r.motivo = motivo;
    return r;
}

ResultadoAssinatura confereAssinatura(const QByteArray& conteudo, const QString& chaveDoDocumento)
{
    ResultadoAssinatura r;
    if (!iniciaAssinaturaXml())
        return invalida(r, QStringLiteral("biblioteca de assinatura XML não iniciada"));
    // xmlReadMemory takes an int size, so any larger content is refused before the conversion.
    if (conteudo.size() >= INT_MAX)
        return invalida(r, QStringLiteral("arquivo grande demais"));
    // Nothing is fetched and no entity is expanded; a DTD could declare
    // identifiers or defaults the document reader does not see: refused.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(conteudo.constData(), int(conteudo.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc)
        return invalida(r, QStringLiteral("XML não lido pela verificação"));
    if (doc->intSubset || doc->extSubset)
        return invalida(r, QStringLiteral("documento com declaração DOCTYPE"));

    // The signed element, found as the document reader finds it.
    xmlNode* raiz = xmlDocGetRootElement(doc.get());
    xmlNode* assinado = nullptr;
    const char* info = nullptr;
    // An unrecognised root, or a proc element without NFe or CTe, leaves assinado null, so inf is
    // null and the document is rejected below.
    if (ehNome(raiz, "nfeProc") || ehNome(raiz, "NFe")) {
        assinado = ehNome(raiz, "NFe") ? raiz : filho(raiz, "NFe");
        info = "infNFe";
    } else if (ehNome(raiz, "cteProc") || ehNome(raiz, "CTe")) {
        assinado = ehNome(raiz, "CTe") ? raiz : filho(raiz, "CTe");
        info = "infCte";
    }
    xmlNode* inf = filho(assinado, info ? info : "");
    if (!inf)
        return invalida(r, QStringLiteral("documento assinado não encontrado"));
    xmlNode* ide = filho(inf, "ide");
    xmlNode* emitente = filho(inf, "emit");
    // The emitter's CNPJ is preferred, and the CPF is used only when the CNPJ is empty after
    // cleaning.
    r.documentoEmitente = soAlfanumericos(texto(filho(emitente, "CNPJ")));
    if (r.documentoEmitente.isEmpty())
        r.documentoEmitente = soAlfanumericos(texto(filho(emitente, "CPF")));
    QDateTime momento;
    emissao(ide, &momento, &r.emissao);

    // Only a namespaced Signature directly inside the signed element counts. Without one, the
    // result stays Ausente with the emitter and emission date already filled.
    xmlNode* assinatura = filhoDsig(assinado, "Signature");
    if (!assinatura)
        return r;   // ausente

    // Certificates carried in KeyInfo; the signer's is the one whose key verifies.
    std::vector<Certificado> certificados;
    xmlNode* keyInfo = filhoDsig(assinatura, "KeyInfo");
    for (xmlNode* dados = keyInfo ? keyInfo->children : nullptr; dados; dados = dados->next) {
        if (!ehDsig(dados, "X509Data"))
            continue;
        for (xmlNode* c = dados->children; c; c = c->next) {
            // Certificates beyond the eighth are skipped, not rejected, but any unreadable one
            // among those taken rejects the whole signature.
            if (!ehDsig(c, "X509Certificate") || int(certificados.size()) >= kMaxCertificados)
                continue;
            // Whitespace is removed because base64 in XML is often line-wrapped; decoding aborts
            // on any other invalid character.
            const auto base64 = QByteArray::fromBase64Encoding(texto(c).remove(QRegularExpression(QStringLiteral("\\s")))
                                                                   .toLatin1(),
                                                               QByteArray::AbortOnBase64DecodingErrors);
            Certificado cert;
            if (base64) {
                cert.der = *base64;
                const unsigned char* p = reinterpret_cast<const unsigned char*>(cert.der.constData());
                cert.x509.reset(d2i_X509(nullptr, &p, long(cert.der.size())));
            }
            if (!cert.x509)
                return invalida(r, QStringLiteral("certificado ilegível na assinatura"));
            certificados.push_back(std::move(cert));
        }
    }
    if (certificados.empty())
        return invalida(r, QStringLiteral("assinatura sem certificado"));
    // The first certificate describes the result so that failures still show one; it is replaced
    // below by the certificate that verifies.
    descreveCertificado(certificados.front(), r);

    // One reference, to the information group by its Id: the signature
    // covers exactly what the loader reads. Only that Id is an identifier.
    const QString id = atributo(inf, "Id");
    xmlNode* signedInfo = filhoDsig(assinatura, "SignedInfo");
    int referencias = 0;
    QString uri;
    for (xmlNode* c = signedInfo ? signedInfo->children : nullptr; c; c = c->next)
        if (ehDsig(c, "Reference")) {
            ++referencias;
            uri = atributo(c, "URI");
        }
    // Requires exactly one Reference, whose URI is "#" followed by the group's Id; for example, Id
    // "NFe123" needs URI "#NFe123".
    if (id.isEmpty() || referencias != 1 || uri != QLatin1Char('#') + id)
        return invalida(r, QStringLiteral("a assinatura não se refere a este documento"));
    xmlAttr* atributoId = xmlHasProp(inf, BAD_CAST "Id");
    // xmlAddID returns null when that Id value is already registered in the document, which is
    // reported as a repeated identifier.
    if (!atributoId || !xmlAddID(nullptr, doc.get(), BAD_CAST id.toUtf8().constData(), atributoId))
        return invalida(r, QStringLiteral("identificador do documento repetido"));

    Verificacao v = Verificacao::Erro;
    QString erro;
    // Certificates are tried in KeyInfo order. ValorNaoConfere and Erro move on to the next
    // certificate, so v ends with the last outcome, and erro holds the last error text.
    for (const Certificado& c : certificados) {
        v = verifica(assinatura, c, &erro);
        if (v == Verificacao::Conferida) {
            descreveCertificado(c, r);
            break;
        }
        if (v == Verificacao::ConteudoAlterado)
            break;   // the digest does not depend on the key
    }
    switch (v) {
    case Verificacao::Conferida: break;
    case Verificacao::ConteudoAlterado:
        return invalida(r, QStringLiteral("o documento foi alterado depois de assinado"));
    case Verificacao::ValorNaoConfere:
        return invalida(r, QStringLiteral("o valor da assinatura não confere com o certificado"));
    case Verificacao::Erro: return invalida(r, erro);
    }

    // The key the loader files the document under (the authorisation's)
    // must be the signed one: the duplicate check and the posting use it.
    if (!chaveDoDocumento.isEmpty() && chaveDoDocumento != id.mid(3))
        return invalida(r, QStringLiteral("a chave de acesso (%1) não é a do documento assinado").arg(chaveDoDocumento.left(60)));

    // Checked before validity, so a certificate of another company that is also expired is
    // reported as OutroCnpj. An emitter with no CNPJ or CPF also ends here.
    if (!mesmoEmitente(r.documentoEmitente, r.documentoTitular)) {
        r.situacao = ResultadoAssinatura::Situacao::OutroCnpj;
        r.motivo = QStringLiteral("o emitente é %1")
                       .arg(r.documentoEmitente.isEmpty() ? QStringLiteral("desconhecido") : mascara(r.documentoEmitente));
        return r;
    }

    bool vigente = false;
    // Both bounds are inclusive. A moment with an offset is compared with the UTC validity
    // instants; with a date alone, the date is compared with the validity's dates.
    if (momento.isValid())
        vigente = r.validoDe <= momento && momento <= r.validoAte;
    else if (r.emissao.isValid())
        vigente = r.validoDe.date() <= r.emissao && r.emissao <= r.validoAte.date();
    else
        return invalida(r, QStringLiteral("documento sem data de emissão"));
    if (!vigente) {
        r.situacao = ResultadoAssinatura::Situacao::CertificadoVencido;
        r.motivo = QStringLiteral("emitido em ") + r.emissao.toString(QStringLiteral("dd/MM/yyyy"));
        return r;
    }
    r.situacao = ResultadoAssinatura::Situacao::Conferida;
    return r;
}

} // namespace nidral
