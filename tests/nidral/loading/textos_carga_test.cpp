// The small text rules every loader shares: CNPJ/CPF and CEP masks, due
// dates on weekends, number padding, PIS/COFINS credit flag, CSOSN
// conversion and the "no barcode" marker.

#include "textos_carga.h"

#include <gtest/gtest.h>

using namespace nidral;

TEST(TextosCarga, MascarasDeDocumentoECep)
{
    struct Caso {
        const char* entrada;
        const char* cnpj;
    };
    const std::vector<Caso> casos = {
        {"34128745000152", "34.128.745/0001-52"},     // 14 digits
        {"34.128.745/0001-52", "34.128.745/0001-52"}, // already masked: same form
        {"12345678901", "123.456.789-01"},            // CPF
        {"123.456.789-01", "123.456.789-01"},
        {"191", "000.000.001-91"},                    // short: padded, not shifted
        {"123456789012", "123456789012"},             // 12 and 13 digits stay bare
        {"1234567890123", "1234567890123"},
        {"", ""},
        {"abc", ""},
        {"XT9CDVWJ000172", "XT.9CD.VWJ/0001-72"},      // CNPJ with letters: its 14 characters
        {"xt.9cd.vwj/0001-72", "XT.9CD.VWJ/0001-72"},
        {"12ABC34501DE35", "12.ABC.345/01DE-35"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mascaraCnpj(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.cnpj)) << c.entrada;

    EXPECT_EQ(mascaraCep(QStringLiteral("1001000")), QStringLiteral("01.001-000"));
    EXPECT_EQ(mascaraCep(QStringLiteral("13877-123")), QStringLiteral("13.877-123"));
}

TEST(TextosCarga, DatasNumerosECodigos)
{
    // Saturday and Sunday move to Monday; weekdays and invalid dates stay.
    EXPECT_EQ(proximoDiaUtil(QDate(2024, 6, 1)), QDate(2024, 6, 3));
    EXPECT_EQ(proximoDiaUtil(QDate(2024, 6, 2)), QDate(2024, 6, 3));
    EXPECT_EQ(proximoDiaUtil(QDate(2024, 6, 7)), QDate(2024, 6, 7));
    EXPECT_EQ(proximoDiaUtil(QDate(2024, 12, 29)), QDate(2024, 12, 30)); // across the month end
    EXPECT_FALSE(proximoDiaUtil(QDate()).isValid());

    EXPECT_EQ(zerosEsquerda(QStringLiteral("12"), 6), QStringLiteral("000012"));
    EXPECT_EQ(zerosEsquerda(QStringLiteral("1234567"), 6), QStringLiteral("1234567"));

    struct Cst {
        const char* cst;
        const char* classe;
    };
    for (const Cst& c : std::vector<Cst>{{"50", "C"}, {"56", "C"}, {"60", "C"}, {"67", "C"}, {"70", "C"},
                                         {"73", "C"}, {"75", "C"}, {"98", "C"}, {"99", "C"}, {"71", "N"},
                                         {"72", "N"}, {"74", "N"}, {"01", ""}, {"57", ""}, {"68", ""}, {"", ""}})
        EXPECT_EQ(classeCSTPisCofins(QString::fromLatin1(c.cst)), QString::fromLatin1(c.classe)) << c.cst;

    struct Csosn {
        const char* de;
        const char* para;
    };
    for (const Csosn& c : std::vector<Csosn>{{"101", "900"}, {"102", "900"}, {"201", "500"}, {"202", "500"},
                                             {"203", "500"}, {"103", "103"}, {"300", "300"}, {"500", "500"},
                                             {"900", "900"}, {"", ""}})
        EXPECT_EQ(converteCSOSN(QString::fromLatin1(c.de)), QString::fromLatin1(c.para)) << c.de;

    EXPECT_EQ(codigoBarras(QStringLiteral(" SEM GTIN ")), QString());
    EXPECT_EQ(codigoBarras(QStringLiteral("sem gtin")), QString());
    EXPECT_EQ(codigoBarras(QStringLiteral(" 7897846900945 ")), QStringLiteral("7897846900945"));
}
