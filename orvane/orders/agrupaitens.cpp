/*
 * Builds the group-by view of a query result: a combo of grouping columns above a tree whose top
 * nodes are the distinct trimmed values of the chosen column and whose leaves are the result rows.
 * The constructor only wires the widgets; monta rebuilds the whole tree from the data set each
 * time the combo changes. Each leaf keeps its row's choice value and its row index, so selecting a
 * leaf moves the data set's cursor, and double-click or Enter on a leaf emits escolhido with the
 * value.
 */
#include "agrupaitens.h"

#include "dataset.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Columns the result can be grouped by.
const char* const kGrupos[][2] = {
    {"DESCRICAO_DA_FAMILIA", "Família"}, {"DESCRICAO_DA_MARCA", "Marca"}, {"DESCRICAO_DO_GRUPO", "Grupo"},
    {"UNIDADE_FISCAL", "Un"},
};

} // namespace

TAgrupaItens::TAgrupaItens(DataSet& resultado, const QString& colunaEscolha, QWidget* parent)
    : QWidget(parent), m_resultado(resultado), m_colunaEscolha(colunaEscolha)
{
    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(0, 0, 0, 0);
    m_coluna = new QComboBox(this);
    m_coluna->setObjectName(QStringLiteral("cbAgrupaPor"));
    // Each entry's data is the column name and its text the label; monta reads the column back
    // through currentData.
    for (const auto& g : kGrupos)
        m_coluna->addItem(QString::fromUtf8(g[1]), QLatin1String(g[0]));
    auto* rotulo = new QLabel(QStringLiteral("Agrupar &por"), this);
    rotulo->setBuddy(m_coluna);
    barra->addWidget(rotulo);
    barra->addWidget(m_coluna);
    barra->addStretch();

    m_arvore = new QTreeWidget(this);
    m_arvore->setObjectName(QStringLiteral("arvoreGrupos"));
    m_arvore->setHeaderLabels({QStringLiteral("Grupo / Descrição do Item"),
                               colunaEscolha == QLatin1String("REFERENCIA") ? QStringLiteral("Referência") : QStringLiteral("Código"),
                               QStringLiteral("Vr Unitário")});
    m_arvore->header()->setStretchLastSection(false);
    m_arvore->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_arvore->installEventFilter(this);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(barra);
    l->addWidget(m_arvore, 1);

    // Connected after the combo is filled, so adding the items does not run monta; the tree stays
    // empty until monta is called.
    connect(m_coluna, &QComboBox::currentIndexChanged, this, &TAgrupaItens::monta);
    connect(m_arvore, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->parent())
            Q_EMIT escolhido(item->data(0, Qt::UserRole).toString());
    });
    connect(m_arvore, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Group nodes have no parent and are skipped; a leaf moves the cursor to its stored row
        // index, which stays right after sortItems reorders the leaves.
        if (item && item->parent())
            m_resultado.moveTo(item->data(0, Qt::UserRole + 1).toInt());
    });
}

QString TAgrupaItens::escolhaAtual() const
{
    const QTreeWidgetItem* item = m_arvore->currentItem();
    return item && item->parent() ? item->data(0, Qt::UserRole).toString() : QString();
}

void TAgrupaItens::monta()
{
    m_arvore->clear();
    const DataSet& r = m_resultado;
    if (!r.active())
        return;
    // fieldIndex gives a negative index for an absent column, and each read below then yields an
    // empty string, so without the grouping column every row falls under one node.
    const int coluna = r.fieldIndex(m_coluna->currentData().toString());
    const int escolha = r.fieldIndex(m_colunaEscolha);
    const int descricao = r.fieldIndex(QStringLiteral("DESCRICAO_DO_ITEM"));
    const int preco = r.fieldIndex(QStringLiteral("VR_UNITARIO"));
    QHash<QString, QTreeWidgetItem*> nos;
    for (int i = 0; i < r.recordCount(); ++i) {
        const QString valor = coluna >= 0 ? r.valueAt(i, coluna).toString().trimmed() : QString();
        // The reference into the hash creates a group node the first time a value is seen; an
        // empty value is labelled from the combo text, e.g. "(sem Marca)".
        QTreeWidgetItem*& no = nos[valor];
        if (!no) {
            no = new QTreeWidgetItem(m_arvore, {valor.isEmpty() ? QStringLiteral("(sem %1)").arg(m_coluna->currentText()) : valor});
            QFont f = no->font(0);
            f.setBold(true);
            no->setFont(0, f);
        }
        const QString codigo = escolha >= 0 ? r.valueAt(i, escolha).toString() : QString();
        auto* item = new QTreeWidgetItem(no, {descricao >= 0 ? r.valueAt(i, descricao).toString() : QString(), codigo,
                                              preco >= 0 ? r.displayTextAt(i, preco) : QString()});
        item->setData(0, Qt::UserRole, codigo);
        item->setData(0, Qt::UserRole + 1, i);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Counts are appended only once all rows are placed, e.g. a node with 3 leaves reads "Marca X
    // (3)"; the sort that follows compares this text, count included.
    for (QTreeWidgetItem* no : std::as_const(nos))
        no->setText(0, no->text(0) + QStringLiteral(" (%1)").arg(no->childCount()));
    m_arvore->sortItems(0, Qt::AscendingOrder);
    m_arvore->expandAll();
    m_arvore->resizeColumnToContents(1);
    m_arvore->resizeColumnToContents(2);
}

bool TAgrupaItens::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == m_arvore && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Only a leaf with a non-empty choice consumes Enter; on a group node the key goes on to
        // the tree's default handling.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !escolhaAtual().isEmpty()) {
            Q_EMIT escolhido(escolhaAtual());
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
