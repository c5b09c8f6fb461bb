/*
 * Helpers that turn values read from fiscal documents into the forms the loaders store and
 * compare: digits only, masked documents and postal codes, zero padding, weekend dates moved, and
 * PIS/COFINS, CSOSN and barcode codes normalized. Each function works only on its arguments and
 * keeps no state.
 */
#include "textos_carga.h"

#include "documentos.h"

namespace nidral {

QString soDigitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isDigit() && c.unicode() < 128)
            r += c;
    return r;
}

QString mascaraCnpj(const QString& documento)
{
    // Fourteen digits such as "12345678000195" give "12.345.678/0001-95"; mid(12) keeps everything
    // after the twelfth character.
    const QString d = DocumentoSemMascara(documento);
    if (d.size() > 13)
        return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/')
            + d.mid(8, 4) + QLatin1Char('-') + d.mid(12);
    if (d.isEmpty())
        return {};
    if (d.size() <= 11) {
        // Short values are zero-padded first: "1234567890" becomes "01234567890", shown as
        // "012.345.678-90".
        const QString p = d.rightJustified(11, QLatin1Char('0'));
        return p.left(3) + QLatin1Char('.') + p.mid(3, 3) + QLatin1Char('.') + p.mid(6, 3) + QLatin1Char('-')
            + p.mid(9, 2);
    }
    return d;
}

QString mascaraCep(const QString& cep)
{
    // Non-digits go before padding: "1310100" becomes "01310100" and then "01.310-100"; more than
    // eight digits are not cut.
    const QString d = soDigitos(cep).rightJustified(8, QLatin1Char('0'));
    return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('-') + d.mid(5);
}

QDate proximoDiaUtil(const QDate& d)
{
    if (!d.isValid())
        return d;
    // dayOfWeek uses ISO numbering, 6 for Saturday and 7 for Sunday; an invalid date is returned
    // unchanged.
    if (d.dayOfWeek() == 6)
        return d.addDays(2);
    if (d.dayOfWeek() == 7)
        return d.addDays(1);
    return d;
}

QString zerosEsquerda(const QString& texto, int largura)
{
    return texto.size() >= largura ? texto : texto.rightJustified(largura, QLatin1Char('0'));
}

QString classeCSTPisCofins(const QString& cst)
{
    bool ok = false;
    // The CST is trimmed and read as a number, so "050" and " 50" both count as 50; non-numeric
    // text gives empty.
    const int n = cst.trimmed().toInt(&ok);
    if (!ok)
        return {};
    if ((n >= 50 && n <= 56) || (n >= 60 && n <= 67) || n == 70 || n == 73 || n == 75 || n == 98 || n == 99)
        return QStringLiteral("C");
    if (n == 71 || n == 72 || n == 74)
        return QStringLiteral("N");
    return {};
}

QString converteCSOSN(const QString& csosn)
{
    if (csosn == QLatin1String("201") || csosn == QLatin1String("202") || csosn == QLatin1String("203"))
        return QStringLiteral("500");
    if (csosn == QLatin1String("101") || csosn == QLatin1String("102"))
        return QStringLiteral("900");
    return csosn;
}

QString codigoBarras(const QString& cEAN)
{
    const QString t = cEAN.trimmed();
    if (t.compare(QLatin1String("SEM GTIN"), Qt::CaseInsensitive) == 0)
        return {};
    return t;
}

} // namespace nidral
