/*
 * Tests the money helpers, which round on the decimal value as it prints rather than on the exact
 * binary double. ArredondaCentavos and ArredondaPar break exact halves toward the even digit.
 * NDecimal truncates toward zero. TruncaDecimais first rounds to four places and then truncates.
 * IgualCentavos and EmCentavos compare and convert in whole cents.
 */
#include "dinheiro.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

TEST(Dinheiro, CentavosComMeioParaOPar)
{
    struct Caso { double valor; double esperado; };
    // Positive and negative halves, large values, sums that pick up binary error, and a value that
    // carries over to the next unit (99.999 to 100.00).
    const std::vector<Caso> casos = {
        {0.125, 0.12},    // exact half, 2 is even
        {0.135, 0.14},    // stored below the half, still a half as printed
        {2.675, 2.68},    // 2.67499999... in binary
        {1.005, 1.00},    // 1.00499999... in binary: half → even 0
        {0.145, 0.14},
        {10.0050000001, 10.01},
        {-0.125, -0.12},
        {-2.675, -2.68},
        {1234567.125, 1234567.12},
        {1234567.135, 1234567.14},
        {0.1 + 0.2, 0.30},
        {99.999, 100.00},
        {0.0049999, 0.0},
    };
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(ArredondaCentavos(c.valor), c.esperado) << c.valor;
        EXPECT_TRUE(IgualCentavos(ArredondaCentavos(c.valor), c.esperado)) << c.valor;
    }
    // A tiny negative value that rounds to zero yields +0, not -0.
    EXPECT_FALSE(std::signbit(ArredondaCentavos(-0.001)));
}

TEST(Dinheiro, ArredondaParEmOutrasCasas)
{
    struct Caso { double valor; int casas; double esperado; };
    const std::vector<Caso> casos = {
        {2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2}, {1.23445, 4, 1.2344}, {1.23455, 4, 1.2346},
        {0.0005, 3, 0.0}, {0.0015, 3, 0.002}, {5.0, 2, 5.0},
    };
    // Halves go to the even neighbour at any number of places: 2.5 to 2, 3.5 to 4, 0.0015 to
    // 0.002.
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(ArredondaPar(c.valor, c.casas), c.esperado) << c.valor;
}

TEST(Dinheiro, NDecimalCortaSemArredondar)
{
    struct Caso { int casas; double valor; double esperado; };
    const std::vector<Caso> casos = {
        {2, 2.567, 2.56}, {2, -2.567, -2.56}, {2, 2.0, 2.0}, {2, 1500.0, 1500.0}, {0, 7.99, 7.0},
        {2, 2.675, 2.67}, {3, 0.1 + 0.2, 0.3}, {2, 0.000015, 0.0}, {4, 1.23456789, 1.2345},
    };
    // Digits are dropped toward zero with no rounding, so 2.675 gives 2.67 and -2.567 gives -2.56.
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(NDecimal(c.casas, c.valor), c.esperado) << c.valor;
}

TEST(Dinheiro, TruncaDecimaisArredondaAQuatroECorta)
{
    struct Caso { int casas; double valor; double esperado; };
    const std::vector<Caso> casos = {
        {2, 12.3456, 12.34}, {2, -1.239, -1.23}, {5, 1.234567, 1.2346}, {6, 1.234567, 1.2346},
        {2, 1.99995, 2.00},   // four places first: 2.0000
        {3, 0.12345, 0.123},  // 0.1234|5 → 0.1234 (even) → 0.123
        {4, 0.12345, 0.1234}, {2, 5.0, 5.0},
    };
    // Rounding to four places comes first, so asking for five or six places still returns 1.2346.
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(TruncaDecimais(c.casas, c.valor), c.esperado) << c.valor;
}

TEST(Dinheiro, ComparacaoEmCentavos)
{
    EXPECT_TRUE(IgualCentavos(0.1 + 0.2, 0.3));
    EXPECT_TRUE(IgualCentavos(10.004, 10.0));
    EXPECT_FALSE(IgualCentavos(10.006, 10.0));
    // -2.675 rounds half-even as printed to -2.68, which is -268 cents.
    EXPECT_EQ(EmCentavos(1.5), 150);
    EXPECT_EQ(EmCentavos(-2.675), -268);
}
