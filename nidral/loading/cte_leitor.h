#pragma once

// Reader of CT-e files: the XML of the national layout (root cteProc or a
// bare CTe, default namespace or prefixed, with or without declaration or
// byte-order mark). Built on the same parse as the NF-e reader: entities are
// never expanded beyond the five predefined ones and nothing is fetched. Bad
// input raises nfe::ErroLeitura with a readable text; nothing else escapes.

#include "cte_documento.h"

#include <QByteArray>
#include <QString>

namespace cte {

// True when the content's root element is cteProc or CTe (namespace prefix
// ignored). Reads only up to the root element: no exception, no parse of the
// rest.
bool ehCte(const QByteArray& conteudo);
// The same for a CT-e OS (cteOSProc or CTeOS), which is not imported.
bool ehCteOs(const QByteArray& conteudo);

// One document from XML content.
Documento leXml(const QByteArray& conteudo);

// Reads a file; an unreadable file raises nfe::ErroLeitura.
Documento leArquivo(const QString& caminho);

// True when the text is an access key: 44 digits, the issuer's CNPJ in
// positions 7-20 possibly with capital letters in its first twelve.
bool chaveValida(const QString& chave);

} // namespace cte
