/*
 * Checks ConverteCFOP against a table of rows, each giving the input CFOP, the company's activity,
 * the start and end states, and the code expected back. Without an activity the code comes back
 * unchanged. With one, outgoing 5xxx/6xxx codes map to entry codes that depend on whether the
 * activity is COMERCIO. 5405 stays as it is. For 5353/6353 the first digit becomes 1 when the two
 * states are equal, including both empty, and 2 when they differ (GO to empty gives 2353).
 */
#include "cfop.h"
#include "impressao.h"

#include <gtest/gtest.h>
#include <optional>

using nidral::ConverteCFOP;

TEST(ConverteCFOP, Tabela)
{
    const std::optional<QString> semEmpresa;
    const std::optional<QString> comercio = QStringLiteral("COMERCIO");
    const std::optional<QString> industria = QStringLiteral("INDUSTRIA");
    // Present but empty, so it is not "no company"; its rows expect the same codes as INDUSTRIA.
    const std::optional<QString> vazia = QString();
    // Lowercase does not match COMERCIO, so it also expects the INDUSTRIA results.
    const std::optional<QString> minuscula = QStringLiteral("comercio");
    struct Caso {
        const char* entrada;
        std::optional<QString> atividade;
        const char* ufIni;
        const char* ufFim;
        const char* esperado;
    };
    const std::vector<Caso> casos = {
        {"5102", semEmpresa, "", "", "5102"},
        {"6353", semEmpresa, "SP", "MG", "6353"}, // no company: nothing changes
        {"5101", comercio, "", "", "1102"},
        {"5102", comercio, "", "", "1102"},
        {"6101", comercio, "", "", "2102"},
        {"6102", comercio, "", "", "2102"},
        {"5401", comercio, "", "", "1403"},
        {"5403", comercio, "", "", "1403"},
        {"6401", comercio, "", "", "2403"},
        {"6403", comercio, "", "", "2403"},
        {"5101", industria, "", "", "1101"},
        {"5102", industria, "", "", "1101"},
        {"6102", industria, "", "", "2101"},
        {"5403", industria, "", "", "1401"},
        {"6403", industria, "", "", "2401"},
        {"5102", vazia, "", "", "1101"},
        {"5102", minuscula, "", "", "1101"}, // exact comparison
        {"5405", comercio, "", "", "5405"},
        {"5405", industria, "", "", "5405"},
        {"6353", comercio, "MG", "MG", "1353"},
        {"6353", industria, "SP", "MG", "2353"},
        {"5353", comercio, "PR", "PR", "1353"},
        {"5353", comercio, "", "", "1353"},
        {"5353", comercio, "GO", "", "2353"},
    };
    for (const auto& c : casos) {
        // The trace names the row by entry, activity (or <nenhuma> when absent) and states, so a
        // failing row can be found among all the others.
        SCOPED_TRACE(std::string(c.entrada) + " " + c.atividade.value_or(QStringLiteral("<nenhuma>")).toStdString()
                     + " " + c.ufIni + ">" + c.ufFim);
        EXPECT_EQ(ConverteCFOP(QString::fromLatin1(c.entrada), c.atividade, QString::fromLatin1(c.ufIni),
                               QString::fromLatin1(c.ufFim)),
                  QString::fromLatin1(c.esperado));
    }
}
