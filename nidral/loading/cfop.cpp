/*
 * Maps an emitter's CFOP to the buyer's entry CFOP. With no atividade it is returned untouched.
 * Otherwise the table picks its COMERCIO or other column, and 5353/6353 depend on whether ufInicio
 * equals ufFim.
 */
#include "cfop.h"

namespace nidral {

QString ConverteCFOP(const QString& cfop, const std::optional<QString>& atividade,
                     const QString& ufInicio, const QString& ufFim)
{
    if (!atividade)
        return cfop;
    const bool comercio = *atividade == QLatin1String("COMERCIO");
    struct Par {
        const char* de;
        const char* comercio;
        const char* outra;
    };
    static const Par tabela[] = {
        {"5101", "1102", "1101"}, {"5102", "1102", "1101"}, {"6101", "2102", "2101"},
        {"6102", "2102", "2101"}, {"5401", "1403", "1401"}, {"5403", "1403", "1401"},
        {"6401", "2403", "2401"}, {"6403", "2403", "2401"},
    };
    QString r = cfop;
    for (const auto& p : tabela)
        if (cfop == QLatin1String(p.de))
            r = QString::fromLatin1(comercio ? p.comercio : p.outra);
    // Checked after the table. For example, 6353 with ufInicio SP and ufFim SP gives 1353, and
    // with ufFim RJ gives 2353.
    if (cfop == QLatin1String("5353") || cfop == QLatin1String("6353"))
        r = ufInicio == ufFim ? QStringLiteral("1353") : QStringLiteral("2353");
    return r;
}

} // namespace nidral
