/*
 * Renders HTML report templates and prints them. A template is read from the program's Relatorios
 * folder with its {{> nome}} fragments expanded. It is then filled through mustache with table
 * rows, totals, groups and variables, and laid out by QTextDocument on A4 pages with a foot line.
 * Barcode images are produced on demand by the document's resource loader. renderiza builds the
 * HTML and desenhaPaginas paints it on a paged device. gravaPdf writes that painting to a PDF file
 * in one step, and contaPaginas lays out against a discarded PDF only to count pages.
 */
#include "motorrelatorio.h"

#include "codigobarras.h"
#include "variaveisrelatorio.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

#include <kainjow/mustache.hpp>

namespace relatorios {

namespace mus = kainjow::mustache;

namespace {

std::string s(const QString& t) { return t.toStdString(); }

// Only these QVariant types are summed; text, dates and booleans are skipped by totais.
bool numerico(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

bool inteiro(const QVariant& v)
{
    // Double and Float make a column non-integer, so its sum is printed with decimals.
    return numerico(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// Each row becomes an object of display texts per field plus a "tem" object of booleans. A value
// missing from a short row becomes invalid through value(i) and so renders as empty text.
mus::data linhaComoObjeto(const TabelaRelatorio& t, int linha)
{
    mus::data o(mus::data::type::object);
    mus::data tem(mus::data::type::object);   // {{#tem.CAMPO}}: the field holds something
    const QVariantList& valores = t.linhas[linha];
    for (int i = 0; i < t.campos.size(); ++i) {
        const QString texto = textoDoValor(valores.value(i));
        o.set(s(t.campos[i]), s(texto));
        // The text is trimmed first, so a value of only spaces makes tem.CAMPO false.
        tem.set(s(t.campos[i]), texto.trimmed().isEmpty() ? mus::data::type::bool_false : mus::data::type::bool_true);
    }
    o.set("tem", tem);
    return o;
}

// Sums of the numeric fields over rows [inicio, fim).
mus::data totais(const TabelaRelatorio& t, int inicio, int fim)
{
    mus::data o(mus::data::type::object);
    for (int c = 0; c < t.campos.size(); ++c) {
        bool algum = false, todosInteiros = true;
        double soma = 0;
        for (int l = inicio; l < fim; ++l) {
            const QVariant v = t.linhas[l].value(c);
            // A column with no numeric value gets no key at all, so its {{X_total.CAMPO}} renders
            // empty.
            if (v.isNull() || !numerico(v)) continue;
            algum = true;
            todosInteiros = todosInteiros && inteiro(v);
            soma += v.toDouble();
        }
        if (algum)
            o.set(s(t.campos[c]), s(todosInteiros ? QString::number(static_cast<qlonglong>(soma))
                                                  : textoDoValor(QVariant(soma))));
    }
    return o;
}

// Splits rows [inicio, fim) into runs of equal values in the key column chaves[nivel]. Rows must
// already be ordered by the keys, since a value recurring after a different one starts a new
// group. Each group starts from its first row's fields and adds linhas, total and contagem, plus
// nested grupos over the same range while key levels remain.
mus::data grupos(const TabelaRelatorio& t, const QList<int>& chaves, int nivel, int inicio, int fim)
{
    mus::data lista(mus::data::type::list);
    int l = inicio;
    while (l < fim) {
        const int c = chaves[nivel];
        int f = l + 1;
        while (f < fim && t.linhas[f].value(c) == t.linhas[l].value(c)) ++f;
        mus::data g = linhaComoObjeto(t, l);
        mus::data linhas(mus::data::type::list);
        for (int i = l; i < f; ++i) linhas.push_back(linhaComoObjeto(t, i));
        g.set("linhas", linhas);
        g.set("total", totais(t, l, f));
        g.set("contagem", std::to_string(f - l));
        if (nivel + 1 < chaves.size()) g.set("grupos", grupos(t, chaves, nivel + 1, l, f));
        lista.push_back(g);
        l = f;
    }
    return lista;
}

// A template or fragment name, never a path.
bool nomeAceito(const QString& nome)
{
    // Separators and ".." are refused anywhere in the name, so "a..b" fails too, as does an empty
    // name.
    return !nome.isEmpty() && !nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\'))
        && !nome.contains(QStringLiteral(".."));
}

// Each {{> nome}} of texto replaced by the fragment <pasta>/<nome>.html, whose own
// fragments are replaced in turn. cadeia holds the names being expanded, outermost
// first, so that a fragment reached again from itself is refused.
QString incluiFragmentos(const QString& texto, const QString& pasta, QStringList& cadeia)
{
    // The lazy capture stops at the first "}}" and leaves out the spaces around the name.
    static const QRegularExpression inclusao(QStringLiteral("\\{\\{>\\s*(.*?)\\s*\\}\\}"));
    QString saida;
    qsizetype desde = 0;
    for (auto it = inclusao.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString nome = m.captured(1);
        if (!nomeAceito(nome))
            throw ErroRelatorio(QStringLiteral("Nome de fragmento de relatório inválido: \"%1\"").arg(nome));
        // Only the names currently being expanded are checked, so a self-inclusion such as a > b >
        // a throws and shows the whole chain.
        if (cadeia.contains(nome))
            throw ErroRelatorio(QStringLiteral("Fragmento de relatório incluído em si mesmo: %1")
                                    .arg((cadeia + QStringList{nome}).join(QStringLiteral(" > "))));
        const QString caminho = QDir(pasta).filePath(nome + QStringLiteral(".html"));
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            throw ErroRelatorio(QStringLiteral("Fragmento \"%1\" do relatório não encontrado: %2").arg(nome, caminho));
        QString parte = QString::fromUtf8(f.readAll());
        // The line of the inclusion keeps its own end.
        if (parte.endsWith(QLatin1Char('\n'))) parte.chop(parte.endsWith(QStringLiteral("\r\n")) ? 2 : 1);
        saida += QStringView(texto).mid(desde, m.capturedStart() - desde);
        cadeia.append(nome);
        saida += incluiFragmentos(parte, pasta, cadeia);
        // Popping after each fragment lets the same fragment appear several times side by side;
        // only nesting inside itself is refused.
        cadeia.removeLast();
        desde = m.capturedEnd();
    }
    // The text after the last inclusion, or the whole text when there is none.
    saida += QStringView(texto).mid(desde);
    return saida;
}

} // namespace

QString caminhoModelo(const QString& pastaPrograma, const QString& nome)
{
    const QString n = nome.trimmed();
    if (!nomeAceito(n)) throw ErroRelatorio(QStringLiteral("Nome de relatório inválido: \"%1\"").arg(nome));
    QString pasta = pastaPrograma;
    // Example: "/opt/p" and " vendas " give "/opt/p/Relatorios/vendas.html". An empty folder gives
    // the relative "Relatorios/vendas.html".
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
    return pasta + QStringLiteral("Relatorios/") + n + QStringLiteral(".html");
}

QString carregaModelo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroRelatorio(QStringLiteral("Relatório não encontrado: %1").arg(caminho));
    const QString texto = QString::fromUtf8(f.readAll());
    if (texto.trimmed().isEmpty()) throw ErroRelatorio(QStringLiteral("Relatório vazio: %1").arg(caminho));
    const QFileInfo info(caminho);
    // The template's own base name opens the chain, so a template that includes a fragment with
    // its own name from its folder is refused. Fragments are looked up in the template's folder.
    QStringList cadeia{info.completeBaseName()};
    return incluiFragmentos(texto, info.absolutePath(), cadeia);
}

QString tituloModelo(const QString& modelo)
{
    static const QRegularExpression titulo(QStringLiteral("<title>([^<]*)</title>"));
    const QRegularExpressionMatch m = titulo.match(modelo);
    // Only the first <title> is used, and it must contain no tags; without one the title is empty.
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QString textoDoValor(const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid()) return QString();
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    switch (valor.typeId()) {
    case QMetaType::Double:
    // Brazilian format with two decimals: 1234.5 gives "1.234,50".
    case QMetaType::Float: return br.toString(valor.toDouble(), 'f', 2);
    case QMetaType::QDate: return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    case QMetaType::QTime: return valor.toTime().toString(QStringLiteral("hh:mm"));
    // Other types use QVariant::toString, so integers come out without digit grouping.
    default: return valor.toString();
    }
}

bool modeloPaisagem(const QString& modelo)
{
    // A comment <!-- paisagem --> anywhere, with any spacing, selects landscape.
    static const QRegularExpression re(QStringLiteral("<!--\\s*paisagem\\s*-->"));
    return re.match(modelo).hasMatch();
}

// For each table the data holds its rows as a list, plus <nome>_total, <nome>_contagem and
// <nome>_vazio. Tables named in an agrupar comment also get <nome>_grupos. Each variable category
// becomes one object, and DataHoraImpressao and TituloRelatorio are added before rendering.
QString renderiza(const QString& modelo, const QList<TabelaRelatorio>& tabelas, const VariaveisRelatorio& variaveis)
{
    mus::data dados(mus::data::type::object);
    for (const TabelaRelatorio& t : tabelas) {
        mus::data linhas(mus::data::type::list);
        for (int l = 0; l < t.linhas.size(); ++l) linhas.push_back(linhaComoObjeto(t, l));
        dados.set(s(t.nome), linhas);
        dados.set(s(t.nome + QStringLiteral("_total")), totais(t, 0, static_cast<int>(t.linhas.size())));
        dados.set(s(t.nome + QStringLiteral("_contagem")), std::to_string(t.linhas.size()));
        dados.set(s(t.nome + QStringLiteral("_vazio")), t.linhas.isEmpty() ? mus::data::type::bool_true
                                                                           : mus::data::type::bool_false);
    }
    // Syntax <!-- agrupar TABELA: CAMPO1, CAMPO2 -->. The names are comma-separated and trimmed,
    // empty entries are skipped, and an unknown field throws. A comment naming no known table does
    // nothing.
    static const QRegularExpression agrupar(QStringLiteral("<!--\\s*agrupar\\s+(\\w+)\\s*:\\s*([^>]*?)\\s*-->"));
    for (auto it = agrupar.globalMatch(modelo); it.hasNext();) {
        const auto m = it.next();
        const QString nome = m.captured(1);
        for (const TabelaRelatorio& t : tabelas) {
            if (t.nome != nome) continue;
            QList<int> chaves;
            for (const QString& c : m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const int i = t.indice(c.trimmed());
                if (i < 0)
                    throw ErroRelatorio(QStringLiteral("Campo %1 não existe em %2").arg(c.trimmed(), nome));
                chaves.append(i);
            }
            // A list of only commas gives no keys and so no _grupos.
            if (!chaves.isEmpty())
                dados.set(s(nome + QStringLiteral("_grupos")), grupos(t, chaves, 0, 0, static_cast<int>(t.linhas.size())));
        }
    }
    for (const QString& categoria : variaveis.categorias()) {
        mus::data cat(mus::data::type::object);
        for (const auto& v : variaveis.variaveis())
            if (v.categoria == categoria) cat.set(s(v.nome), s(VariaveisRelatorio::literal(v.valor)));
        dados.set(s(categoria), cat);
    }
    dados.set("DataHoraImpressao", s(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"))));
    dados.set("TituloRelatorio", s(tituloModelo(modelo)));

    mus::mustache tmpl(s(modelo));
    if (!tmpl.is_valid())
        throw ErroRelatorio(QStringLiteral("Erro no modelo do relatório: %1").arg(QString::fromStdString(tmpl.error_message())));
    const std::string saida = tmpl.render(dados);
    // Validity is checked again after render, so a failure found while rendering also throws
    // instead of returning partial output.
    if (!tmpl.is_valid())
        throw ErroRelatorio(QStringLiteral("Erro no modelo do relatório: %1").arg(QString::fromStdString(tmpl.error_message())));
    return QString::fromStdString(saida);
}

namespace {

// A document whose images may be barcodes: src="codigo128:<texto>".
class DocumentoRelatorio : public QTextDocument {
protected:
    // Only codigo128 images are intercepted, and the URL path is the text encoded:
    // src="codigo128:12345" encodes "12345". Other resources go to the default loader.
    QVariant loadResource(int tipo, const QUrl& nome) override
    {
        if (tipo == QTextDocument::ImageResource && nome.scheme() == QLatin1String("codigo128")) {
            try {
                return imagemCodigo128(nome.path());
            } catch (const ErroRelatorio&) {
                return QVariant();   // no bars for what cannot be encoded
            }
        }
        return QTextDocument::loadResource(tipo, nome);
    }
};

// The body size of a page in device pixels, the height kept for the foot line below it, and the
// base font the footer is derived from.
struct Disposicao {
    QSizeF pagina;
    qreal rodape = 0;
    QFont fonte;
};

// Lays the HTML out in the pages of the device (its orientation set from paisagem).
Disposicao dispoe(QTextDocument& doc, const QString& html, QPagedPaintDevice& destino, bool paisagem)
{
    // The orientation is set before the paint rectangle is read, because the rectangle depends on
    // it.
    destino.setPageOrientation(paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
    const int dpi = destino.logicalDpiY();
    const QRect area = destino.pageLayout().paintRectPixels(dpi);
    Disposicao d;
    // 0.35 inch of the page height is set aside; at 300 dpi that is 105 pixels.
    d.rodape = dpi * 0.35;   // room for the foot line
    doc.documentLayout()->setPaintDevice(&destino);
    d.fonte = QFont(QStringLiteral("DejaVu Sans"));
    d.fonte.setPointSizeF(8.5);
    doc.setDefaultFont(d.fonte);
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    // The body leaves the foot room out: a 2000-pixel-high paint area at 300 dpi leaves 1895
    // pixels per page.
    d.pagina = QSizeF(area.width(), area.height() - d.rodape);
    doc.setPageSize(d.pagina);
    return d;
}

void configuraPdf(QPdfWriter& pdf, const QString& titulo)
{
    pdf.setResolution(300);
    pdf.setTitle(titulo);
    const QString programa = QCoreApplication::applicationName();
    pdf.setCreator(programa.isEmpty() ? QStringLiteral("Quor") : programa);
    // Resolution, title and creator come first, then A4 page and margins, so counting and writing
    // use the same page geometry.
    paginaComoPdf(pdf);
}

} // namespace

void paginaComoPdf(QPagedPaintDevice& destino)
{
    // A4 with 12 mm left and right margins and 10 mm top and bottom.
    destino.setPageSize(QPageSize(QPageSize::A4));
    destino.setPageMargins(QMarginsF(12, 10, 12, 10), QPageLayout::Millimeter);
}

// Lays the HTML out, then paints each page's slice of the document and draws a foot line below it.
// The foot line carries the title on the left and "Página i de n" on the right. Returns the page
// count; failures end the painter before throwing.
int desenhaPaginas(const QString& html, QPagedPaintDevice& destino, bool paisagem, const QString& titulo)
{
    DocumentoRelatorio doc;
    const Disposicao d = dispoe(doc, html, destino, paisagem);
    const QSizeF& pagina = d.pagina;
    const qreal rodape = d.rodape;
    const int paginas = doc.pageCount();

    QPainter p;
    if (!p.begin(&destino)) throw ErroRelatorio(QStringLiteral("Não foi possível iniciar a impressão"));
    QFont fonteRodape = d.fonte;
    fonteRodape.setPointSizeF(7.5);
    for (int i = 0; i < paginas; ++i) {
        // The first page is open once painting begins; each later one needs newPage.
        if (i > 0 && !destino.newPage()) {
            p.end();
            throw ErroRelatorio(QStringLiteral("Não foi possível abrir a página %1").arg(i + 1));
        }
        p.save();
        // Shifting up by whole pages makes page i show its own slice: with a 1895-pixel body, i =
        // 1 draws document y 1895 to 3790 at device y 0.
        p.translate(0, -i * pagina.height());
        doc.drawContents(&p, QRectF(0, i * pagina.height(), pagina.width(), pagina.height()));
        p.restore();
        p.save();
        p.setFont(fonteRodape);
        p.setPen(QColor(90, 90, 90));
        // The band starts a quarter of the foot room below the body, and its top edge carries the
        // rule.
        const QRectF linha(0, pagina.height() + rodape * 0.25, pagina.width(), rodape * 0.75);
        p.drawLine(QPointF(0, linha.top()), QPointF(pagina.width(), linha.top()));
        p.drawText(linha, Qt::AlignLeft | Qt::AlignVCenter, titulo);
        p.drawText(linha, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas));
        p.restore();
    }
    p.end();
    return paginas;
}

// Lays out against a PDF writer on a memory buffer with the same settings as gravaPdf, so the
// count matches a written PDF; nothing is painted.
int contaPaginas(const QString& html, bool paisagem)
{
    QBuffer nada;
    nada.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&nada);
    configuraPdf(pdf, QString());
    DocumentoRelatorio doc;
    dispoe(doc, html, pdf, paisagem);
    return doc.pageCount();
}

int gravaPdf(const QString& html, const QString& arquivo, bool paisagem, const QString& titulo)
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    // QSaveFile writes aside and replaces arquivo only on commit, so a failed report leaves any
    // earlier file as it was.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly))
        throw ErroRelatorio(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString()));
    int paginas = 0;
    {
        // The writer lives in its own scope so it is destroyed before the file is committed.
        QPdfWriter pdf(&saida);
        configuraPdf(pdf, titulo);
        try {
            paginas = desenhaPaginas(html, pdf, paisagem, titulo);
        } catch (...) {
            // Any failure discards the pending output before the exception goes on.
            saida.cancelWriting();
            throw;
        }
    }
    if (!saida.commit())
        throw ErroRelatorio(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString()));
    return paginas;
}

} // namespace relatorios
