#pragma once

// Reader of NF-e files: the XML of the national layout (root nfeProc or a
// bare NFe, default namespace or prefixed, with or without declaration or
// byte-order mark) and the layout's TXT form ("NOTAFISCAL|…", "A|…", …).
// Entities are never expanded beyond the five predefined ones and nothing
// is fetched. Bad input raises ErroLeitura with a readable text; nothing else
// escapes.

#include "nfe_documento.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

namespace nfe {

class ErroLeitura : public std::runtime_error {
public:
    explicit ErroLeitura(const QString& texto);
    QString texto() const { return QString::fromUtf8(what()); }
};

// True when the content is in the TXT form (first non-blank line starts
// with "NOTAFISCAL|").
bool ehTxt(const QByteArray& conteudo);

// One document from XML content.
Documento leXml(const QByteArray& conteudo);

// Every note of a TXT file, in file order (a file may declare several).
std::vector<Documento> leTxt(const QByteArray& conteudo);

// Reads whichever form the content is in.
std::vector<Documento> le(const QByteArray& conteudo);

// Reads a file; an unreadable file raises ErroLeitura.
std::vector<Documento> leArquivo(const QString& caminho);

// Parsing helpers shared by both forms (exposed for tests).
// An amount written with "." as decimal separator, optional sign, no
// exponent; empty gives 0. Anything else, or a magnitude of 1e15 or more,
// raises ErroLeitura naming the field.
double numero(const QString& texto, const QString& campo);
qint64 inteiro(const QString& texto, const QString& campo);
// "yyyy-MM-dd" or "yyyy-MM-ddThh:mm:ss[±hh:mm|Z]": keeps the date and time
// as written, ignoring the offset. Empty gives a null date.
QDate data(const QString& texto, const QString& campo, QTime* hora = nullptr);

} // namespace nfe
