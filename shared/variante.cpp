/*
 * Holds the process-wide variant in an atomic, so any thread can read or set it.
 */
#include "variante.h"

#include <atomic>

namespace {
std::atomic<Variante> g_variante{Variante::Orvane};
}

Variante varianteAtual() { return g_variante.load(); }
void defineVarianteProcesso(Variante v) { g_variante.store(v); }
