/*
 * Holds one process-wide error reporter in a function-local static. relataErro sends each text to
 * it, and falls back to qWarning when none is installed or the reporter throws.
 */
#include "relatorerro.h"

#include <QtGlobal>
#include <exception>
#include <utility>

namespace {
RelatorErro& relator()
{
    static RelatorErro r;
    return r;
}
} // namespace

RelatorErro defineRelatorErro(RelatorErro r) { return std::exchange(relator(), std::move(r)); }

void relataErro(const QString& texto)
{
    const RelatorErro& r = relator();
    if (!r) {
        qWarning("%s", qUtf8Printable(texto));
        return;
    }
    try {
        r(texto);
    } catch (const std::exception& e) {
        qWarning("%s (%s)", qUtf8Printable(texto), e.what());
    } catch (...) {
        qWarning("%s", qUtf8Printable(texto));
    }
}
