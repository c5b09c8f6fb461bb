#pragma once

#include <functional>

// The wait cursor while a piece of work runs, when there is a screen to show it
// on. The rules only mark the span; the windows' application installs what
// shows it (without one, nothing is shown: unattended runs and tests).
class CursorEspera {
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;

    // mostra(true) when the first span starts, mostra(false) when it ends.
    static void defineExibicao(std::function<void(bool mostra)> exibicao);

private:
    bool m_ativo = false;
};
