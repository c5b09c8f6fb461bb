/*
 * Computes an order item row's ICMS and IPI from its PRECO_TOTAL and writes each value, or zeroes
 * the tax's columns, according to the tax's code.
 */
#include "impostositem.h"

#include "dataset.h"
#include "dinheiro.h"

#include <QVariant>

double ValorIcmsItem(double precoTotal, double reducao, double aliquota)
{
    // Example: total 200.00, reduction 10 and rate 18 give a base of 180.00 and ICMS 32.40; a
    // reduction of 0 or below uses the whole total.
    const double base = reducao > 0 ? precoTotal - precoTotal * reducao / 100.0 : precoTotal;
    return ArredondaCentavos(aliquota * base / 100.0);
}

double ValorIpiItem(double precoTotal, double aliquota)
{
    return ArredondaCentavos(aliquota * precoTotal / 100.0);
}

void CalculaImpostosItem(DataSet& item, bool calculaIcms)
{
    const double total = item.asFloat(QStringLiteral("PRECO_TOTAL"));
    if (calculaIcms) {
        const QString tributacao = item.asString(QStringLiteral("TRIBUTACAO_DE_ICMS"));
        const double aliquota = item.asFloat(QStringLiteral("ALIQUOTA_DE_ICMS"));
        if (tributacao == QLatin1String("D")) {
            // Under code "D", a rate of 0 leaves whatever VALOR_DO_ICMS already held.
            if (aliquota > 0)
                item.setValue(QStringLiteral("VALOR_DO_ICMS"),
                              ValorIcmsItem(total, item.asFloat(QStringLiteral("ALIQUOTA_REDUZIDA_BCICMS")), aliquota));
        } else if (!tributacao.isEmpty()) {
            // TRIBUTACAO_DE_ICMS itself keeps its code here, while the IPI branch below clears its
            // own code.
            for (const char* campo : {"ALIQUOTA_REDUZIDA_BCICMS", "ALIQUOTA_DE_ICMS", "VALOR_DO_ICMS"})
                item.setValue(QLatin1String(campo), 0.0);
        }
    }
    const QString tributacao = item.asString(QStringLiteral("TRIBUTACAO_DE_IPI"));
    const double aliquota = item.asFloat(QStringLiteral("ALIQUOTA_DE_IPI"));
    if (tributacao == QLatin1String("D")) {
        if (aliquota > 0)
            item.setValue(QStringLiteral("VALOR_DO_IPI"), ValorIpiItem(total, aliquota));
    } else if (!tributacao.isEmpty()) {
        item.setValue(QStringLiteral("TRIBUTACAO_DE_IPI"), QVariant());
        item.setValue(QStringLiteral("ALIQUOTA_DE_IPI"), 0.0);
        item.setValue(QStringLiteral("VALOR_DO_IPI"), 0.0);
    }
}
