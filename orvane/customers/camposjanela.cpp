/*
 * Helpers for the customer windows: an upper-casing hook for line edits, a multi-column drop-down
 * that shows a QStandardItemModel through a QTreeView, and a grid delegate that upper-cases cell
 * text and tints flagged rows. The delegate finds its flag column by field name through
 * DataSetModel, so the tint applies only to grids backed by that model.
 */
#include "camposjanela.h"

#include "datasetmodel.h"

#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTreeView>

void CampoMaiusculo(QLineEdit* campo)
{
    // The emit below re-enters this handler with text already in upper case, which the equality
    // test turns away.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo == texto)
            return;
        // setText moves the cursor to the end, so its position is saved and restored.
        const int cursor = campo->cursorPosition();
        campo->setText(maiusculo);
        campo->setCursorPosition(cursor);
        // setText does not count as an edit: the binder hears of it this way.
        Q_EMIT campo->textEdited(maiusculo);
    });
}

void PreencheListaColunas(QComboBox* combo, const QStringList& titulos, const QList<QStringList>& linhas,
                          bool comVazio)
{
    auto* modelo = new QStandardItemModel(0, int(titulos.size()), combo);
    modelo->setHorizontalHeaderLabels(titulos);
    // Each row gets one item per title: missing values become empty text, and extra values are
    // dropped.
    const auto novaLinha = [&](const QStringList& valores) {
        QList<QStandardItem*> itens;
        for (int i = 0; i < titulos.size(); ++i) {
            auto* item = new QStandardItem(valores.value(i));
            if (i == 0)
                item->setData(valores.value(0), Qt::UserRole);
            itens << item;
        }
        modelo->appendRow(itens);
    };
    if (comVazio)
        novaLinha({});
    for (const QStringList& l : linhas)
        novaLinha(l);

    auto* lista = new QTreeView(combo);
    lista->setRootIsDecorated(false);
    lista->setAllColumnsShowFocus(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setUniformRowHeights(true);
    combo->setModel(modelo);
    combo->setModelColumn(0);
    combo->setView(lista);
    lista->header()->setStretchLastSection(true);
    lista->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // For example, three titles give the open list at least 360 pixels, even if the closed box is
    // narrower.
    lista->setMinimumWidth(qMax(combo->minimumWidth(), 120 * int(titulos.size())));
}

TDelegadoMaiusculas::TDelegadoMaiusculas(QObject* parent, QString colunaMarca)
    : QStyledItemDelegate(parent), m_colunaMarca(std::move(colunaMarca))
{
}

QString TDelegadoMaiusculas::displayText(const QVariant& valor, const QLocale& local) const
{
    return QStyledItemDelegate::displayText(valor, local).toUpper();
}

int TDelegadoMaiusculas::colunaMarca(const QModelIndex& indice) const
{
    // -1 means no flag column, so no row is tinted.
    if (m_colunaMarca.isEmpty())
        return -1;
    const auto* modelo = qobject_cast<const DataSetModel*>(indice.model());
    return modelo ? modelo->columnOfField(m_colunaMarca) : -1;
}

bool TDelegadoMaiusculas::marcada(const QModelIndex& indice) const
{
    const int coluna = colunaMarca(indice);
    return coluna >= 0 && indice.siblingAtColumn(coluna).data().toString() == QLatin1String("S");
}

void TDelegadoMaiusculas::initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const
{
    QStyledItemDelegate::initStyleOption(opcao, indice);
    // The flag column bypasses displayText, so its raw value replaces the upper-cased text.
    if (indice.column() == colunaMarca(indice))
        opcao->text = indice.data().toString();
    if (marcada(indice)) {
        const QColor vermelho(0xFF, 0x59, 0x59);
        opcao->palette.setColor(QPalette::Text, vermelho);
        opcao->palette.setColor(QPalette::HighlightedText, vermelho.lighter(130));
    }
}
