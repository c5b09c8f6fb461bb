#pragma once

// Report variables: a name, a value and a category. The program's values are
// texts in single quotes (QuotedToFR) so that a template reads them as string
// literals; the template engine shows them without the quotes.

#include <QList>
#include <QString>
#include <QStringList>

class VariaveisRelatorio {
public:
    struct Variavel {
        QString nome;
        QString valor;
        QString categoria;
    };

    // Adds the variable, or replaces the value of an existing one of that name
    // (the category is created the first time it is used).
    void SetFRVariable(const QString& nome, const QString& valor, const QString& categoria);
    void DelFRVariable(const QString& nome);
    static QString QuotedToFR(const QString& texto) { return QLatin1Char('\'') + texto + QLatin1Char('\''); }

    bool contem(const QString& nome) const;
    QString valor(const QString& nome) const;
    QStringList categorias() const { return m_categorias; }
    const QList<Variavel>& variaveis() const { return m_variaveis; }
    // The value as the template shows it: a quoted text without its quotes.
    static QString literal(const QString& valor);

private:
    QStringList m_categorias;
    QList<Variavel> m_variaveis;
};
