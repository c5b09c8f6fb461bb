#pragma once

// "Importar (Ctrl+I)" on the main screen, after its checks and the
// confirmation: posts the loaded note of the screen core.

#include "lancamento.h"

namespace nidral {

class NucleoNidral;

// Posts the core's note with the document its load read (the item-master
// updates use it; the file is not read again); the header's CFO is that of
// the item row current in the grid. The outcome is in the core's log.
ResultadoLancamento lancaNotaCarregada(NucleoNidral& nucleo);

// The question asked before posting a note whose digital signature is not
// "conferida" (its default answer is No); empty when it is.
QString perguntaAssinatura(NucleoNidral& nucleo);

// "Confirma Importar " + label + " " + document number (left-padded with
// "0" to six characters) + " ?".
QString perguntaConfirmacao(NucleoNidral& nucleo);

} // namespace nidral
