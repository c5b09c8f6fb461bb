#pragma once

// Signing of an NF-e or CT-e as an emitter does it (enveloped XMLDSig over
// the information group, C14N, RSA-SHA1, the certificate in KeyInfo), and
// throw-away self-signed certificates to sign with. No part of the program:
// the tests and the loading benchmark make their signed documents with it.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace nidral::assinador {

struct Certificado {
    QByteArray chavePem;        // the private key
    QByteArray certificadoDer;  // the self-signed certificate
};

// A self-signed certificate with the common name `nomeComum`, valid from
// `de` to `ate`; with `cnpjOutroNome`, the ICP-Brasil otherName
// 2.16.76.1.3.3 holding it. All certificates of a process share one key.
Certificado geraCertificado(const QString& nomeComum, const QDateTime& de, const QDateTime& ate,
                            const QString& cnpjOutroNome = QString());

// The document signed with `c` (a Signature it had is replaced). Raises
// std::runtime_error when the document has no information group.
QByteArray assina(const QByteArray& xml, const Certificado& c);

} // namespace nidral::assinador
