/*
 * Builds and binds the importer's grids. novaGrade makes a table with single whole-row selection,
 * no row header and a stretched last column. ligaGrade wraps a buffer in a model whose parent is
 * the grid, writes the listed captions into the buffer's field definitions, hides every column,
 * and then shows only the listed ones, in list order, with widths scaled to the font.
 */
#include "grade_nidral.h"

#include "dataset.h"
#include "datasetmodel.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace nidral {

namespace {
QString n(const char* c) { return QString::fromLatin1(c); }
} // namespace

QTableView* novaGrade(QWidget* pai, const QString& nome)
{
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    g->setAlternatingRowColors(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Binds a grid to a buffer showing only the columns listed, in order.
DataSetModel* ligaGrade(QTableView* grade, DataSet& ds, const QList<ColunaGrade>& colunas)
{
    auto* modelo = new DataSetModel(&ds, grade);
    for (const ColunaGrade& c : colunas)
        if (ds.hasField(n(c.campo)))
            ds.fieldDef(n(c.campo)).rotulo = QString::fromUtf8(c.titulo);
    modelo->sincronizaCursor(grade);
    QHeaderView* cab = grade->horizontalHeader();
    for (int c = 0; c < modelo->columnCount(); ++c)
        grade->setColumnHidden(c, true);
    // Widths given for a small font grow with the font in use.
    const double escala = std::max(1.0, grade->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 7.0);
    int visual = 0;
    for (const ColunaGrade& c : colunas) {
        // A listed field the buffer lacks gives -1 and is skipped, so it neither shows nor takes a
        // visual position.
        const int col = modelo->columnOfField(n(c.campo));
        if (col < 0)
            continue;
        grade->setColumnHidden(col, false);
        // Each shown column is moved to the next visual slot in turn, which leaves them in list
        // order ahead of the hidden columns.
        cab->moveSection(cab->visualIndex(col), visual++);
        // With a '0' 9 px wide the scale is 9/7 ≈ 1.29, so a width of 100 becomes 128. A font
        // narrower than 7 px keeps the given width because of the max with 1.0.
        grade->setColumnWidth(col, int(c.largura * escala));
    }
    return modelo;
}


} // namespace nidral
