#pragma once

class DataSet;

// Taxes of one order item row (VEN_PEDIDOG), computed from its line total PRECO_TOTAL.
// Each amount is rounded to cents with halves to the even neighbour.

// ICMS: rate × base / 100; the base is the line total reduced by reducao % when the
// reduction is above 0.
double ValorIcmsItem(double precoTotal, double reducao, double aliquota);
// IPI: rate × line total / 100.
double ValorIpiItem(double precoTotal, double aliquota);

// Sets the tax columns of the current row of an item data set being edited or inserted:
//  - ICMS only when calculaIcms (the parameter IMPOSTOS is "S"): TRIBUTACAO_DE_ICMS "D" with
//    a rate above 0 gives VALOR_DO_ICMS; any other non-empty code zeroes the reduction, the
//    rate and the value; an empty code changes nothing;
//  - IPI always: TRIBUTACAO_DE_IPI "D" with a rate above 0 gives VALOR_DO_IPI; any other
//    non-empty code is cleared and zeroes the rate and the value.
void CalculaImpostosItem(DataSet& item, bool calculaIcms);
