#pragma once

// The money helpers: ArredondaPar, ArredondaCentavos, NDecimal, TruncaDecimais,
// IgualCentavos, EmCentavos. One implementation, next to the data sets that
// round Moeda fields with it.
#include "arredondamento.h"
