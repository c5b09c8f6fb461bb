#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class TBarraBotoes;

// Shows the child window held by janela, or creates it with cria, puts it in the frame's
// area, gives it a bar button with the picture imagem and stores it in janela. The window
// frees itself when closed; the bar button goes with it and janela becomes null.
// A window whose property "maximizada" is true opens maximised; the others open centred.
QWidget* AbreJanela(QMdiArea* area, TBarraBotoes* barra, QPointer<QWidget>& janela, int imagem,
                    const std::function<QWidget*()>& cria);

// The frame around a child widget (nullptr when it is not in an area).
QMdiSubWindow* MolduraDe(const QWidget* filho);

// Centres a child frame in its area's client rectangle.
void CentraNaArea(QMdiSubWindow* moldura);
