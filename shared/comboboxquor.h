#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QComboBox;

// Pairs the texts shown by a combo box with hidden codes, one per text in the
// same order. The codes also travel with the items (Qt::UserRole).
class TComboBoxQuor {
public:
    explicit TComboBoxQuor(QComboBox* combo);

    QStringList Items() const;
    void setItems(const QStringList& textos);
    QStringList Values() const { return m_valores; }
    void setValues(const QStringList& codigos);
    // Adds one text with its code.
    void adiciona(const QString& texto, const QString& codigo);
    // Code of the chosen text; "" when nothing is chosen.
    QString Value() const;
    int IndexItem() const;
    void setIndexItem(int indice);
    // Chooses the text whose code is given; false when there is none.
    bool selecionaValor(const QString& codigo);
    void Clear();
    QComboBox* combo() const { return m_combo; }

private:
    void aplicaCodigos();
    QPointer<QComboBox> m_combo;
    QStringList m_valores;
};
