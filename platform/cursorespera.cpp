/*
 * Counts nested wait spans in one counter, so the installed display is told true when the first
 * span opens and false when the last one closes.
 */
#include "cursorespera.h"

namespace {
std::function<void(bool)>& exibicao()
{
    static std::function<void(bool)> f;
    return f;
}
int g_abertos = 0;
} // namespace

CursorEspera::CursorEspera() : m_ativo(bool(exibicao()))
{
    if (m_ativo && g_abertos++ == 0) exibicao()(true);
}

CursorEspera::~CursorEspera()
{
    if (m_ativo && --g_abertos == 0 && exibicao()) exibicao()(false);
}

void CursorEspera::defineExibicao(std::function<void(bool)> f) { exibicao() = std::move(f); }
