/*
 * Builds throw-away self-signed RSA certificates and signs NF-e or CT-e XML with them.
 * geraCertificado takes the process-wide key from chaveDoProcesso, fills a version 3 certificate
 * whose issuer is its own subject, signs it with SHA-256 and returns it as DER, with the key as
 * PEM. assina parses the XML, finds the first infNFe or infCte, removes any Signature beside it,
 * and builds an enveloped XMLDSig template that references the group's Id. It then lets xmlsec
 * sign it with that key and certificate. Every failure is reported by throwing std::runtime_error
 * through falha.
 */
#include "assinador.h"

#include "assinatura.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace nidral::assinador {

namespace {

// Generates a 2048-bit RSA key once per process under std::call_once, so every later call from any
// thread returns the same key. A failed generation leaves chave null for good, so every call then
// throws, because the once flag is already spent.
EVP_PKEY* chaveDoProcesso()
{
    static std::once_flag uma;
    static EVP_PKEY* chave = nullptr;
    std::call_once(uma, [] { chave = EVP_RSA_gen(2048); });
    if (!chave)
        throw std::runtime_error("chave RSA não gerada");
    return chave;
}

// Turns a failed check into std::runtime_error carrying texto, so each caller states the condition
// that means failure.
void falha(bool condicao, const char* texto)
{
    if (condicao)
        throw std::runtime_error(texto);
}

// The first element named infNFe or infCte, in document order.
xmlNode* informacao(xmlNode* n)
{
    // Depth-first over n and its following siblings: each element is tested before its children
    // are searched. An infNFe nested in an earlier sibling therefore wins over one directly in a
    // later sibling.
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(n->name, BAD_CAST "infNFe") || xmlStrEqual(n->name, BAD_CAST "infCte"))
            return n;
        if (xmlNode* achado = informacao(n->children))
            return achado;
    }
    return nullptr;
}

} // namespace

Certificado geraCertificado(const QString& nomeComum, const QDateTime& de, const QDateTime& ate,
                            const QString& cnpjOutroNome)
{
    EVP_PKEY* chave = chaveDoProcesso();
    std::unique_ptr<X509, decltype(&X509_free)> x(X509_new(), X509_free);
    falha(!x, "certificado não criado");
    // The value 2 means X.509 v3, which the subjectAltName extension added below requires.
    X509_set_version(x.get(), 2);
    // The serial comes from the start time in seconds, masked to its low 31 bits so it stays a
    // non-negative long. Two certificates starting in the same second get the same serial.
    ASN1_INTEGER_set(X509_get_serialNumber(x.get()), long(de.toSecsSinceEpoch() & 0x7fffffff));
    falha(!ASN1_TIME_set(X509_getm_notBefore(x.get()), time_t(de.toSecsSinceEpoch()))
              || !ASN1_TIME_set(X509_getm_notAfter(x.get()), time_t(ate.toSecsSinceEpoch())),
          "validade não gravada");
    X509_NAME* nome = X509_get_subject_name(x.get());
    const QByteArray cn = nomeComum.toUtf8();
    X509_NAME_add_entry_by_txt(nome, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("ICP-Brasil"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1,
                               -1, 0);
    // Issuer equals subject, so the certificate is self-signed and is signed below with its own
    // key.
    X509_set_issuer_name(x.get(), nome);
    X509_set_pubkey(x.get(), chave);
    if (!cnpjOutroNome.isEmpty()) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, x.get(), x.get(), nullptr, nullptr, 0);
        // OpenSSL configuration syntax for an otherName that holds the CNPJ as a PrintableString
        // under the OID the verifier reads back as the e-CNPJ number.
        const QByteArray valor = "otherName:2.16.76.1.3.3;PRINTABLESTRING:" + cnpjOutroNome.toLatin1();
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, valor.constData());
        falha(!ext, "nome alternativo não criado");
        X509_add_ext(x.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes after every field and extension is set, since anything changed later would not
    // be covered by the signature.
    falha(X509_sign(x.get(), chave, EVP_sha256()) <= 0, "certificado não assinado");

    Certificado c;
    unsigned char* der = nullptr;
    const int n = i2d_X509(x.get(), &der);
    falha(n <= 0, "certificado não gravado");
    c.certificadoDer = QByteArray(reinterpret_cast<const char*>(der), n);
    OPENSSL_free(der);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    // The key is written unencrypted, with no cipher and no passphrase, because assina loads it
    // back without a password.
    falha(!PEM_write_bio_PrivateKey(bio.get(), chave, nullptr, nullptr, 0, nullptr, nullptr), "chave não gravada");
    char* dados = nullptr;
    const long tamanho = BIO_get_mem_data(bio.get(), &dados);
    c.chavePem = QByteArray(dados, int(tamanho));
    return c;
}

QByteArray assina(const QByteArray& xml, const Certificado& c)
{
    falha(!iniciaAssinaturaXml(), "biblioteca de assinatura não iniciada");
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc);
    falha(!doc, "XML ilegível");
    xmlNode* inf = informacao(xmlDocGetRootElement(doc.get()));
    // The signature goes into the group's parent element, so that parent must be an element; a
    // group that is itself the document root has the document node as parent and is rejected.
    falha(!inf || !inf->parent || inf->parent->type != XML_ELEMENT_NODE, "grupo de informações ausente");
    xmlNode* assinado = inf->parent;
    // Earlier Signature children are removed so that re-signing replaces the old signature instead
    // of adding a second one. proximo is read first because freeing n ends the walk through its
    // next pointer.
    for (xmlNode* n = assinado->children; n;) {
        xmlNode* proximo = n->next;
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "Signature")) {
            xmlUnlinkNode(n);
            xmlFreeNode(n);
        }
        n = proximo;
    }
    xmlChar* id = xmlGetNoNsProp(inf, BAD_CAST "Id");
    falha(!id, "grupo de informações sem Id");
    const QByteArray uri = QByteArray("#") + reinterpret_cast<const char*>(id);
    // Registers the Id attribute as an XML ID so xmlsec can resolve the "#Id" reference; with no
    // DTD, libxml2 does not otherwise treat Id as an identifier.
    xmlAddID(nullptr, doc.get(), id, xmlHasProp(inf, BAD_CAST "Id"));
    xmlFree(id);

    // SignedInfo is canonicalised with inclusive C14N and signed with RSA-SHA1. The reference
    // below digests with SHA-1 after the enveloped transform, which leaves this Signature out of
    // its own digest, and then C14N.
    xmlNode* sig = xmlSecTmplSignatureCreate(doc.get(), xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    falha(!sig, "modelo de assinatura não criado");
    // Appended as the last child of the parent, so the signature follows the information group.
    xmlAddChild(assinado, sig);
    xmlNode* ref = xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha1Id, nullptr, BAD_CAST uri.constData(), nullptr);
    falha(!ref || !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId)
              || !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId),
          "referência não criada");
    xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr);
    xmlNode* x509 = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
    // An empty X509Certificate node that xmlsec fills, while signing, with the certificate
    // attached to the signing key.
    falha(!x509 || !xmlSecTmplX509DataAddCertificate(x509), "KeyInfo não criado");

    std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)> ctx(xmlSecDSigCtxCreate(nullptr),
                                                                         xmlSecDSigCtxDestroy);
    falha(!ctx, "contexto de assinatura não criado");
    // The key and its DER certificate are loaded onto the signing key itself, so the context needs
    // no key manager.
    ctx->signKey = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(c.chavePem.constData()),
                                                static_cast<xmlSecSize>(c.chavePem.size()), xmlSecKeyDataFormatPem, nullptr,
                                                nullptr, nullptr);
    falha(!ctx->signKey, "chave não lida");
    falha(xmlSecCryptoAppKeyCertLoadMemory(ctx->signKey, reinterpret_cast<const xmlSecByte*>(c.certificadoDer.constData()),
                                           static_cast<xmlSecSize>(c.certificadoDer.size()), xmlSecKeyDataFormatCertDer)
              < 0,
          "certificado não lido");
    falha(xmlSecDSigCtxSign(ctx.get(), sig) < 0, "documento não assinado");

    xmlChar* saida = nullptr;
    int tamanho = 0;
    xmlDocDumpMemoryEnc(doc.get(), &saida, &tamanho, "UTF-8");
    QByteArray r(reinterpret_cast<const char*>(saida), tamanho);
    xmlFree(saida);
    return r;
}

} // namespace nidral::assinador
