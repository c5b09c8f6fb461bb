#pragma once

#include "dm_cupom.h"

// The wait window of the program for the data module's long steps (database
// creation, update scripts): give it to TDM_Cupom::defineEspera.
CriaEsperaBanco criaEsperaJanela();
