#pragma once

// The report engine: a template Relatorios/<nome>.html (Mustache over HTML)
// receives the named tables and the variables, and the HTML it gives is laid
// out in pages by QTextDocument, for a PDF file or a printer.
//
// What a template sees:
//   {{#qryFaturaI}} ... {{/qryFaturaI}}  the rows of a table, each field by its
//                                         name, formatted (amounts "1.234,50",
//                                         dates "dd/MM/yyyy")
//   {{qryFaturaC_contagem}}, {{qryFaturaC_total.VALOR}}   rows and sums of a table
//   {{#qryFaturaC_vazio}}                 true when the table has no row
//   {{Parametros.P_PEDIDO}}               a variable by category and name (without quotes)
//   {{DataHoraImpressao}}                 the moment the report was made
//   {{{TituloRelatorio}}}                 the text of the template's <title>
//   {{> parte_cabecalho}}                 the fragment Relatorios/parte_cabecalho.html
//                                         of the same folder in its place (read
//                                         when the template is loaded; fragments
//                                         may include others, never themselves)
// A comment <!-- agrupar DSQry0: A, B --> in the template groups consecutive
// rows of DSQry0 with equal A, then B: {{#DSQry0_grupos}} gives one entry per
// A with the fields of its first row, its rows ({{#linhas}}), its sums
// ({{total.VALOR}}), {{contagem}} and the next level ({{#grupos}}).
// <!-- paisagem --> lays the pages out in landscape. Table headers in <thead>
// repeat on every page; every page gets "Página N de M" at its foot.
// <img src="codigo128:{{CHAVE}}" width="…" height="…"> draws the Code 128
// barcode of the text (codigobarras.h). A block or table styled
// "page-break-before: always" starts a new page.

#include "tabelarelatorio.h"

#include <QList>
#include <QString>
#include <stdexcept>

class QPagedPaintDevice;
class VariaveisRelatorio;

class ErroRelatorio : public std::runtime_error {
public:
    explicit ErroRelatorio(const QString& texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    const QString& texto() const { return m_texto; }
private:
    QString m_texto;
};

namespace relatorios {

// {pasta}Relatorios/{nome}.html. The name is a template name, never a path:
// one with a folder separator or ".." is refused (ErroRelatorio).
QString caminhoModelo(const QString& pastaPrograma, const QString& nome);
// The template's text with its fragments in place; ErroRelatorio when it is
// missing or empty, or a fragment is missing, badly named (a path) or includes itself.
QString carregaModelo(const QString& caminho);

// The text of the template's <title>, empty without one.
QString tituloModelo(const QString& modelo);

// A value as a template shows it.
QString textoDoValor(const QVariant& valor);

// The HTML of a template over the tables and variables; ErroRelatorio when the
// template does not parse.
QString renderiza(const QString& modelo, const QList<TabelaRelatorio>& tabelas, const VariaveisRelatorio& variaveis);

bool modeloPaisagem(const QString& modelo);

// Lays the HTML out on the device's pages with the foot line; returns the
// number of pages. The device's orientation is set from paisagem.
int desenhaPaginas(const QString& html, QPagedPaintDevice& destino, bool paisagem, const QString& titulo);

// The page of the PDF files (A4 and their margins) given to another device, so
// that a preview or a printer breaks the pages where the file does.
void paginaComoPdf(QPagedPaintDevice& destino);

// The number of pages the HTML takes in a PDF file of gravaPdf.
int contaPaginas(const QString& html, bool paisagem);

// Writes the pages to a PDF file (under a temporary name, renamed when
// complete). Throws ErroRelatorio.
int gravaPdf(const QString& html, const QString& arquivo, bool paisagem, const QString& titulo);

} // namespace relatorios
