/*
 * Sets up a read-only table view with single whole-row selection and paints a placeholder text on
 * the viewport while the model has no rows.
 */
#include "gradevazia.h"

#include <QHeaderView>
#include <QPainter>

TGradeVazia::TGradeVazia(QWidget* parent, QString textoVazio) : QTableView(parent), m_texto(std::move(textoVazio))
{
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row height is the font's line height plus 8 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
}

void TGradeVazia::paintEvent(QPaintEvent* e)
{
    QTableView::paintEvent(e);
    // The text is drawn after the normal paint, only when a model is set and it has zero rows. It
    // sits centred horizontally, 8 pixels below the viewport's top.
    if (model() && model()->rowCount() == 0) {
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, m_texto);
    }
}
