/*
 * Keeps report variables in the order they were added and matches names without regard to case. It
 * records each category once, in the order of its first use.
 */
#include "variaveisrelatorio.h"

void VariaveisRelatorio::SetFRVariable(const QString& nome, const QString& valor, const QString& categoria)
{
    // A category stays listed even after its last variable moves to another category or is
    // deleted.
    if (!m_categorias.contains(categoria)) m_categorias.append(categoria);
    for (Variavel& v : m_variaveis)
        if (v.nome.compare(nome, Qt::CaseInsensitive) == 0) {
            v.valor = valor;
            v.categoria = categoria;
            return;
        }
    m_variaveis.append({nome, valor, categoria});
}

void VariaveisRelatorio::DelFRVariable(const QString& nome)
{
    m_variaveis.removeIf([&](const Variavel& v) { return v.nome.compare(nome, Qt::CaseInsensitive) == 0; });
}

bool VariaveisRelatorio::contem(const QString& nome) const
{
    for (const Variavel& v : m_variaveis)
        if (v.nome.compare(nome, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString VariaveisRelatorio::valor(const QString& nome) const
{
    for (const Variavel& v : m_variaveis)
        if (v.nome.compare(nome, Qt::CaseInsensitive) == 0) return v.valor;
    return QString();
}

QString VariaveisRelatorio::literal(const QString& valor)
{
    // Only a value quoted at both ends is unwrapped, and doubled quotes inside become single:
    // 'it''s' gives it's. A lone quote (size 1) is returned as it is.
    if (valor.size() >= 2 && valor.startsWith(QLatin1Char('\'')) && valor.endsWith(QLatin1Char('\'')))
        return valor.mid(1, valor.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return valor;
}
