#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

class QComboBox;
class QLineEdit;

// Small pieces shared by the customer windows.

// The text box turns what is typed into upper case (the cursor stays where it was).
void CampoMaiusculo(QLineEdit* campo);

// A lookup list with columns: the closed box shows the first column of the chosen row,
// which is also the row's value (Qt::UserRole); the open list shows every column under
// its title. The list starts with an empty row when comVazio is set.
void PreencheListaColunas(QComboBox* combo, const QStringList& titulos, const QList<QStringList>& linhas,
                          bool comVazio = false);

// Grid cells in upper case; with colunaMarca set, the rows whose value in that column
// is "S" are drawn in light red and that column is shown as it is.
class TDelegadoMaiusculas : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TDelegadoMaiusculas(QObject* parent = nullptr, QString colunaMarca = QString());
    QString displayText(const QVariant& valor, const QLocale& local) const override;
    // The row of indice is drawn in light red.
    bool marcada(const QModelIndex& indice) const;

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override;

private:
    int colunaMarca(const QModelIndex& indice) const;
    QString m_colunaMarca;
};
