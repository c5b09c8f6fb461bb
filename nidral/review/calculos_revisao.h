#pragma once

// The review's calculations and checks on the screen core's working note:
// what they read (buffers, mode, client code, company register) taken from
// NucleoNidral, so that the screen and the unattended import call them alike.

#include "rateio.h"
#include "validacao_nota.h"

namespace nidral {

class NucleoNidral;

// The working note's buffers, the item master and company registers, the
// document kind and the ST flag of the loaded note.
ContextoValidacao contextoValidacao(NucleoNidral& nucleo);

// The note's apportionment mode (Informa_Rateio), the installation's client
// code, the company register and the core's log.
ParametrosRateio parametrosRateio(NucleoNidral& nucleo);

} // namespace nidral
