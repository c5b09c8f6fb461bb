/*
 * Checks and formats CPF and CNPJ numbers. The validators strip the mask with LimpaDocumento, turn
 * each character into a weight with valores and compare the two trailing check digits against
 * those digitoVerificador computes over the leading ones. ValidaCPFCGC and FormataDocumento clean
 * with DocumentoSemMascara and choose CNPJ or CPF by the length, 14 or 11. ChaveAcessoValida only
 * tests the shape of a key, and SqlDocumentoSemMascara builds the same cleaning as an SQL
 * expression.
 */
#include "documentos.h"

#include "mensagens.h"

#include <vector>

namespace {

bool digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool maiuscula(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool letraAscii(QChar c)
{
    return maiuscula(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Values of a cleaned text (character code minus 48), or empty when some
// character is not allowed: digits everywhere, capitals in the first
// `comLetras` positions.
std::vector<int> valores(const QString& t, qsizetype comLetras = 0)
{
    std::vector<int> d;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // One wrong character empties the whole result, so callers test the size instead of a
        // separate flag. A lower-case letter fails here, which is why ValidaCGC upper-cases first.
        if (!digito(c) && !(i < comLetras && maiuscula(c))) return {};
        d.push_back(c.unicode() - '0');
    }
    return d;
}

int digitoVerificador(const std::vector<int>& d, const std::vector<int>& pesos)
{
    int s = 0;
    for (size_t i = 0; i < pesos.size(); ++i) s += d[i] * pesos[i];
    // Modulus 11 rule: a remainder of 0 or 1 gives digit 0, and any other remainder r gives 11 -
    // r. For example, a sum of 162 leaves 8 and gives 3.
    const int r = s % 11;
    return r < 2 ? 0 : 11 - r;
}

// Letters (upper-cased) and digits of the text, every other character dropped.
QString alfanumericos(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (digito(c) || letraAscii(c)) r += c.toUpper();
    return r;
}

QString soDigitos(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (digito(c)) r += c;
    return r;
}

QString mascaraCnpj(const QString& n)
{
    return n.left(2) + QLatin1Char('.') + n.mid(2, 3) + QLatin1Char('.') + n.mid(5, 3) + QLatin1Char('/') + n.mid(8, 4)
        + QLatin1Char('-') + n.mid(12, 2);
}

QString mascaraCpf(const QString& n)
{
    return n.left(3) + QLatin1Char('.') + n.mid(3, 3) + QLatin1Char('.') + n.mid(6, 3) + QLatin1Char('-') + n.mid(9, 2);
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
    // An empty field passes, so a blank optional CPF is accepted. Inner blanks are not removed by
    // LimpaDocumento, so they make the length or the digit test fail.
    if (t.isEmpty()) return true;
    if (t.size() != 11) return false;
    std::vector<int> d = valores(t);
    if (d.size() != 11) return false;
    const int d1 = digitoVerificador(d, {10, 9, 8, 7, 6, 5, 4, 3, 2});
    // The second digit is computed over the first nine plus the computed first digit. For
    // 111.444.777-35 the sums 162 and 204 give 3 and 5.
    std::vector<int> base(d.begin(), d.begin() + 9);
    base.push_back(d1);
    const int d2 = digitoVerificador(base, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return d[9] == d1 && d[10] == d2;
}

bool ValidaCGC(const QString& texto)
{
    const QString t = LimpaDocumento(texto).trimmed().toUpper();
    if (t.isEmpty()) return true;
    if (t.size() != 14) return false;
    std::vector<int> d = valores(t, 12);
    if (d.size() != 14) return false;
    const int d1 = digitoVerificador(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    std::vector<int> base(d.begin(), d.begin() + 12);
    base.push_back(d1);
    const int d2 = digitoVerificador(base, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return d[12] == d1 && d[13] == d2;
}

bool ValidaCPFCGC(const QString& texto, QString* formatado)
{
    // Unlike ValidaCPF, an empty or wrong-length text falls through to the final message and
    // returns false.
    const QString n = DocumentoSemMascara(texto);
    if (n.size() == 14) {
        if (!ValidaCGC(n)) {
            TMensagens::MSG_Erro(QStringLiteral("O número informado NÃO representa um CGC\rválido pelas regras da Receita Federal"));
            return false;
        }
        if (formatado) *formatado = mascaraCnpj(n);
        return true;
    }
    if (n.size() == 11) {
        if (!ValidaCPF(n)) {
            TMensagens::MSG_Erro(QStringLiteral("O número informado NÃO representa um CPF\rválido pelas regras da Receita Federal"));
            return false;
        }
        if (formatado) *formatado = mascaraCpf(n);
        return true;
    }
    TMensagens::MSG_Erro(QStringLiteral("ATENÇÃO: O número informado NÃO representa\rum CPF ou CGC válido pelas regras da Receita Federal"));
    return false;
}

bool CnpjAlfanumerico(const QString& texto)
{
    const QString n = alfanumericos(texto);
    // An all-digit CNPJ has no capital among its first twelve characters and returns false. That
    // leaves it to soDigitos, which gives the same 14 digits.
    if (n.size() != 14 || !digito(n.at(12)) || !digito(n.at(13))) return false;
    for (qsizetype i = 0; i < 12; ++i)
        if (maiuscula(n.at(i))) return true;
    return false;
}

QString DocumentoSemMascara(const QString& texto)
{
    return CnpjAlfanumerico(texto) ? alfanumericos(texto) : soDigitos(texto);
}

QString FormataDocumento(const QString& texto)
{
    const QString n = DocumentoSemMascara(texto);
    if (n.size() == 14) return mascaraCnpj(n);
    if (n.size() == 11) return mascaraCpf(n);
    // Other lengths return the caller's text as given, mask and all, not the cleaned one.
    return texto;
}

QString SqlDocumentoSemMascara(const QString& coluna)
{
    return QStringLiteral("UPPER(REPLACE(REPLACE(REPLACE(REPLACE(%1, '.', ''), '-', ''), '/', ''), ' ', ''))").arg(coluna);
}

bool ChaveAcessoValida(const QString& chave)
{
    if (chave.size() != 44) return false;
    for (qsizetype i = 0; i < chave.size(); ++i) {
        const QChar c = chave.at(i);
        // Indices 6 to 17, counted from zero, hold the twelve leading characters of the issuer's
        // CNPJ and are the only places a capital may stand.
        if (!digito(c) && !(i >= 6 && i < 18 && maiuscula(c))) return false;
    }
    return true;
}
