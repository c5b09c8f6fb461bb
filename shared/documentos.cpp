#include "documentos.h"

#include "mensagens.h"

#include <vector>

namespace {

// Digits of a cleaned text, or empty when some character is not a digit.
std::vector<int> digitos(const QString& t)
{
    std::vector<int> d;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
        d.push_back(c.unicode() - '0');
    }
    return d;
}

int digitoVerificador(const std::vector<int>& d, const std::vector<int>& pesos)
{
    int s = 0;
    for (size_t i = 0; i < pesos.size(); ++i) s += d[i] * pesos[i];
    const int r = s % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace

QString LimpaDocumento(const QString& texto)
{
    QString r = texto;
    r.remove(QLatin1Char('.'));
    r.remove(QLatin1Char('-'));
    r.remove(QLatin1Char('/'));
    return r;
}

bool ValidaCPF(const QString& texto)
{
    const QString t = LimpaDocumento(texto).trimmed();
    if (t.isEmpty()) return true;
    if (t.size() != 11) return false;
    std::vector<int> d = digitos(t);
    if (d.size() != 11) return false;
    const int d1 = digitoVerificador(d, {10, 9, 8, 7, 6, 5, 4, 3, 2});
    std::vector<int> base(d.begin(), d.begin() + 9);
    base.push_back(d1);
    const int d2 = digitoVerificador(base, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return d[9] == d1 && d[10] == d2;
}

bool ValidaCGC(const QString& texto)
{
    const QString t = LimpaDocumento(texto).trimmed();
    if (t.isEmpty()) return true;
    if (t.size() != 14) return false;
    std::vector<int> d = digitos(t);
    if (d.size() != 14) return false;
    const int d1 = digitoVerificador(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    std::vector<int> base(d.begin(), d.begin() + 12);
    base.push_back(d1);
    const int d2 = digitoVerificador(base, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return d[12] == d1 && d[13] == d2;
}

bool ValidaCPFCGC(const QString& texto, QString* formatado)
{
    QString n;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) n += c;
    if (n.size() == 14) {
        if (!ValidaCGC(n)) {
            TMensagens::MSG_Erro(QStringLiteral("O número informado NÃO representa um CGC\rválido pelas regras da Receita Federal"));
            return false;
        }
        if (formatado)
            *formatado = n.left(2) + QLatin1Char('.') + n.mid(2, 3) + QLatin1Char('.') + n.mid(5, 3) + QLatin1Char('/')
                + n.mid(8, 4) + QLatin1Char('-') + n.mid(12, 2);
        return true;
    }
    if (n.size() == 11) {
        if (!ValidaCPF(n)) {
            TMensagens::MSG_Erro(QStringLiteral("O número informado NÃO representa um CPF\rválido pelas regras da Receita Federal"));
            return false;
        }
        if (formatado)
            *formatado = n.left(3) + QLatin1Char('.') + n.mid(3, 3) + QLatin1Char('.') + n.mid(6, 3) + QLatin1Char('-')
                + n.mid(9, 2);
        return true;
    }
    TMensagens::MSG_Erro(QStringLiteral("ATENÇÃO: O número informado NÃO representa\rum CPF ou CGC válido pelas regras da Receita Federal"));
    return false;
}
