#pragma once

// Rounding of money and of other decimal amounts. Amounts are doubles; every
// rounding step of the programs goes through these functions so that the
// same value always rounds the same way. They live with the data sets, which
// round a Moeda field to its scale when it is set (shared code reaches them
// through dinheiro.h).

// Rounds to a number of decimal places, halves to the even neighbour.
// The value is first taken as it prints with its meaningful digits (up to 10
// decimals, never more than 15 significant digits), so that 2.675 — stored as
// 2.67499999... — still counts as a half and goes to 2.68.
double ArredondaPar(double valor, int casas);

// Cents with halves to the even cent (ArredondaPar with 2 places).
double ArredondaCentavos(double valor);

// Cuts a value after n decimals on its decimal text (toward zero); never
// rounds. Whole numbers come back unchanged.
double NDecimal(int casas, double valor);

// Rounds to four places (halves to even, as a fixed-point amount of four
// decimals), then cuts the decimal text after n places. For n >= 4 only the
// four-place rounding remains.
double TruncaDecimais(int casas, double valor);

// Money compared at cents: true when both round to the same cent.
bool IgualCentavos(double a, double b);

// The amount in whole cents (halves to even), as an integer.
long long EmCentavos(double valor);
