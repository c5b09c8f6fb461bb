#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

// Enter moves the focus to the next control of janela, Esc to the previous one, for
// every control inside janela, also when janela is a child window inside the frame's
// area (whose controls belong to the frame's top-level window). antes sees each key
// first and may take it (true = consumed), e.g. Enter on the password acting as "Ok".
void InstalaNavegacao(QWidget* janela, std::function<bool(QWidget* foco, QKeyEvent* tecla)> antes = {});
