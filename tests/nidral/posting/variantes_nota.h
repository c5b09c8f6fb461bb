#pragma once

// Other notes made from the demo diesel supplier's public sample: its number,
// random code, access key (Id and protocol) and installment number changed
// together, so each is a document of its own. The signature no longer matches,
// which the loader does not check.

#include <QByteArray>
#include <QString>

namespace variantes {

inline const QString kChaveDiesel = QStringLiteral("41180526972743000117550010001220221814026295");

// A key of 43 digits with its check digit: modulo 11, weights 2 to 9 from the right.
inline QString comDigito(const QString& chave43)
{
    int soma = 0, peso = 2;
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return chave43 + QString::number(resto < 2 ? 0 : 11 - resto);
}

// The diesel sample as note `numero`.
inline QByteArray outraNota(const QByteArray& original, int numero)
{
    const QString nNF = QString::number(numero);
    const QString cNF = QString::number(10000000 + numero * 7);
    const QString chave = comDigito(kChaveDiesel.left(25) + nNF.rightJustified(9, QLatin1Char('0'))
                                    + kChaveDiesel.mid(34, 1) + cNF);
    QString xml = QString::fromUtf8(original);
    xml.replace(kChaveDiesel, chave);
    xml.replace(QStringLiteral("<nNF>122022</nNF>"), QStringLiteral("<nNF>%1</nNF>").arg(nNF));
    xml.replace(QStringLiteral("<cNF>81402629</cNF>"), QStringLiteral("<cNF>%1</cNF>").arg(cNF));
    xml.replace(QStringLiteral("<cDV>5</cDV>"), QStringLiteral("<cDV>%1</cDV>").arg(chave.right(1)));
    xml.replace(QStringLiteral("<nDup>122022-01</nDup>"), QStringLiteral("<nDup>%1-01</nDup>").arg(nNF));
    return xml.toUtf8();
}

// A CNPJ of 12 digits with its two check digits.
inline QString cnpjComDigitos(const QString& base12)
{
    auto digito = [](const QString& b, int pesoInicial) {
        int soma = 0, peso = pesoInicial;
        for (const QChar c : b) {
            soma += c.digitValue() * peso;
            peso = peso == 2 ? 9 : peso - 1;
        }
        const int resto = soma % 11;
        return QString::number(resto < 2 ? 0 : 11 - resto);
    };
    const QString com1 = base12 + digito(base12, 5);
    return com1 + digito(com1, 6);
}

} // namespace variantes
