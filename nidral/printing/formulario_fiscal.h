#pragma once

// The printed forms of a fiscal document as read by the loader: the DANFE of
// an NF-e and the DACTE of a CT-e, in portrait A4, made by the report engine
// from the templates Relatorios/DANFE.html and Relatorios/DACTE.html of the
// program folder (delivered with the program, editable by the company).
//
// The DANFE's items are split into sheets here. The template groups the items
// by sheet (<!-- agrupar Itens: FOLHA_N -->), each item row carrying FOLHA_N
// (1, 2, …), FOLHA ("1/3") and PRIMEIRA ("S" on the first sheet), and says how
// many characters of the description make one line of a row
//     <!-- folhas Itens: DESCRICAO 44 -->
// What the first sheet and a following one hold is measured by laying out the
// template over the note's own items; the items are then spread over the
// sheets by their lines, and when the sheets laid out still take more pages
// than planned they are spread again with fewer lines, so that "Folha N/M"
// holds.

#include "relatoriopreparado.h"

#include <QString>
#include <stdexcept>

namespace nfe {
struct Documento;
}
namespace cte {
struct Documento;
}

namespace nidral {

// The document cannot have this form (an NFC-e, a document without items).
class ErroFormulario : public std::runtime_error {
public:
    explicit ErroFormulario(const QString& texto) : std::runtime_error(texto.toStdString()) {}
    QString texto() const { return QString::fromUtf8(what()); }
};

// The access key in groups of four digits.
QString chaveEmGrupos(const QString& chave);

// The DANFE of an NF-e (model 55). ErroFormulario for an NFC-e (model 65) or a
// note without items; ErroRelatorio for a template that is missing or broken.
RelatorioPreparado preparaDanfe(const nfe::Documento& nota, const QString& pastaPrograma);
// The DACTE of a CT-e. ErroRelatorio as above.
RelatorioPreparado preparaDacte(const cte::Documento& conhecimento, const QString& pastaPrograma);

// The form of the file's document (an NF-e or a CT-e, told by its root
// element) written as a PDF; returns the number of pages. Throws
// nfe::ErroLeitura (unreadable document), ErroFormulario or ErroRelatorio.
int gravaFormularioPdf(const QString& arquivoXml, const QString& pdf, const QString& pastaPrograma);

// The templates delivered with the program copied into the program folder
// when missing (an edited template stays). Returns the files copied.
QStringList instalaModelosFiscais(const QString& pastaPrograma, QString* erro = nullptr);

} // namespace nidral
