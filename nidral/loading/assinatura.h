#pragma once

// The emitter's digital signature of an NF-e or CT-e (XMLDSig, enveloped,
// over infNFe / infCte referenced by its Id): the digest and the signature
// value checked by the XML-security library, the certificate carried in
// KeyInfo, its validity on the emission date and whether it names the
// emitter (an e-CNPJ of the same company root, or the emitter's e-CPF).
// The certificate's chain up to a root authority is not checked: the
// authorities' roots are not installed on the machine. Needs no network
// and no window.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace nidral {

struct ResultadoAssinatura {
    enum class Situacao { Conferida, Invalida, Ausente, OutroCnpj, CertificadoVencido };
    Situacao situacao = Situacao::Ausente;
    // Why it is not "conferida" (empty when it is).
    QString motivo;
    // The certificate that signed, when one was read: the subject's common
    // name, the CNPJ (or CPF) it names, its issuer and its validity.
    QString titular;
    QString documentoTitular;
    QString emissor;
    QDateTime validoDe, validoAte;
    // What the signed element says: the emitter's CNPJ (or CPF) and the
    // emission date.
    QString documentoEmitente;
    QDate emissao;

    bool conferida() const { return situacao == Situacao::Conferida; }
    bool temCertificado() const { return validoDe.isValid() || !titular.isEmpty(); }
    // "conferida", "inválida", "ausente", "de outro CNPJ", "certificado vencido".
    QString texto() const;
    // The log line: the result, the certificate's holder and validity, and
    // the reason when it is not "conferida".
    QString linhaLog() const;
};

QString textoSituacao(ResultadoAssinatura::Situacao s);

// Checks the signature of the document in `conteudo` (the file's bytes:
// nfeProc/NFe/infNFe, NFe/infNFe, cteProc/CTe/infCte or CTe/infCte, the
// signature beside the information group). `chaveDoDocumento`, when given,
// is the access key the document is filed under (its authorisation's): a
// key other than the signed group's makes the signature "inválida". Never
// throws.
ResultadoAssinatura confereAssinatura(const QByteArray& conteudo, const QString& chaveDoDocumento = QString());

// Prepares the XML-security library, once per process; false when it
// could not (every check is then "inválida").
bool iniciaAssinaturaXml();

// The result of a document form that carries no signature (the NF-e TXT).
ResultadoAssinatura semAssinatura(const QString& motivo);

} // namespace nidral
