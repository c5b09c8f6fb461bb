#pragma once

// The shared code serves two programs that differ in small ways (look of the
// message dialog, log width rules, beeps). Each program sets its variant once
// at start; classes that differ read it.
enum class Variante { Orvane, Nidral };

Variante varianteAtual();
void defineVarianteProcesso(Variante v);
