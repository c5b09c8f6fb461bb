#pragma once

#include <QWidget>

class DataSet;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

// The group-by area of the product queries: a bar choosing the column (family,
// brand, group or unit) and a tree with one node per value of that column, the
// items of the result under their node with code (or reference) and price.
// Moving through the tree moves the result's cursor, so a details panel follows.
class TAgrupaItens : public QWidget {
    Q_OBJECT
public:
    // `colunaEscolha`: the column an item is chosen by (CODIGO_DO_ITEM or REFERENCIA).
    TAgrupaItens(DataSet& resultado, const QString& colunaEscolha, QWidget* parent = nullptr);

    QComboBox* cbAgrupaPor() const { return m_coluna; }
    QTreeWidget* arvore() const { return m_arvore; }
    // The choice value of the item under the cursor; empty on a group node.
    QString escolhaAtual() const;

public Q_SLOTS:
    // Rebuilds the tree from the result as it stands.
    void monta();

Q_SIGNALS:
    // An item was double-clicked or Enter was pressed on it.
    void escolhido(const QString& valor);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    DataSet& m_resultado;
    QString m_colunaEscolha;
    QComboBox* m_coluna = nullptr;
    QTreeWidget* m_arvore = nullptr;
};
