/*
 * Wraps a QComboBox and keeps a list of codes parallel to its items. The codes are also copied
 * into each item's Qt::UserRole data by aplicaCodigos, so setItems and setValues can be called in
 * either order. Value and selecionaValor go through the list by index.
 */
#include "comboboxquor.h"

#include <QComboBox>

TComboBoxQuor::TComboBoxQuor(QComboBox* combo) : m_combo(combo) {}

QStringList TComboBoxQuor::Items() const
{
    QStringList r;
    if (!m_combo) return r;
    for (int i = 0; i < m_combo->count(); ++i) r.append(m_combo->itemText(i));
    return r;
}

void TComboBoxQuor::setItems(const QStringList& textos)
{
    if (!m_combo) return;
    m_combo->clear();
    m_combo->addItems(textos);
    // New items start with nothing chosen, so Value returns "" until a choice is made.
    m_combo->setCurrentIndex(-1);
    aplicaCodigos();
}

void TComboBoxQuor::setValues(const QStringList& codigos)
{
    m_valores = codigos;
    aplicaCodigos();
}

void TComboBoxQuor::adiciona(const QString& texto, const QString& codigo)
{
    if (!m_combo) return;
    // keep the two lists in step even when codes were missing before
    while (m_valores.size() < m_combo->count()) m_valores.append(QString());
    m_combo->addItem(texto, codigo);
    m_valores.append(codigo);
}

void TComboBoxQuor::aplicaCodigos()
{
    if (!m_combo) return;
    for (int i = 0; i < m_combo->count(); ++i)
        m_combo->setItemData(i, i < m_valores.size() ? QVariant(m_valores.at(i)) : QVariant(), Qt::UserRole);
}

QString TComboBoxQuor::Value() const
{
    if (!m_combo) return QString();
    const int i = m_combo->currentIndex();
    // An index past the list of codes yields "", the same as no choice.
    if (i < 0 || i >= m_valores.size()) return QString();
    return m_valores.at(i);
}

int TComboBoxQuor::IndexItem() const { return m_combo ? m_combo->currentIndex() : -1; }

void TComboBoxQuor::setIndexItem(int indice)
{
    if (m_combo) m_combo->setCurrentIndex(indice >= 0 && indice < m_combo->count() ? indice : -1);
}

bool TComboBoxQuor::selecionaValor(const QString& codigo)
{
    const auto i = m_valores.indexOf(codigo);
    if (i < 0 || !m_combo || i >= m_combo->count()) return false;
    m_combo->setCurrentIndex(int(i));
    return true;
}

void TComboBoxQuor::Clear()
{
    m_valores.clear();
    if (m_combo) m_combo->clear();
}
