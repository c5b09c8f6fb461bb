#pragma once

// Helpers of the windows: folder dialog, editing state of a window's controls and
// the Enter/Esc movement between them.

#include <QList>
#include <QString>

#include <functional>

class QKeyEvent;
class QWidget;

// Folder dialog. A starting folder given is remembered; the dialog opens on the
// remembered folder; the result (empty on cancel) is remembered for next time.
QString SelecionaPasta(const QString& titulo, const QString& pastaInicial = QString(),
                       bool permiteNovaPasta = false);
// The folder the next SelecionaPasta will open on ("" when none).
QString PastaLembrada();

// Editors of the window read-only (false) or writable (true); push and tool
// buttons enabled exactly when editing; widgets carrying the dynamic property
// "navegador" = true (record navigators) enabled exactly when not editing.
// A widget with the property "habilitaEdicao" = false is left alone, with its
// children.
void HabilitaEdicao(QWidget* janela, bool editando);
// A read-only text box looks just like a writable one; read-only, it takes the
// window's background so the user sees it cannot be typed in.
void MostraSomenteLeitura(QWidget* caixa, bool somenteLeitura);

// The controls of a window that take the focus by Tab, in the order they are read on
// screen (from its layouts: rows top to bottom, each left to right; a group read whole).
QList<QWidget*> OrdemDaTela(QWidget* janela);
// Sets the window's Tab (and Enter) order to OrdemDaTela. InstalaNavegaEnterEsc does it
// when the window is first shown.
void OrdenaFocoPelaTela(QWidget* janela);

// Enter moves the focus to the next control of the window, Esc to the previous
// one; the key is consumed. The window may be a child window inside the frame's
// area (its controls belong to the frame's top-level window). Nothing happens
// while a drop-down (combo list, calendar) is open. Returns true when the key was
// consumed.
bool NavegaEnterEsc(QWidget* janela, QKeyEvent* tecla);
// Installs the rule on a window for good (it sees the keys before its controls).
// antes sees each key first and may take it (true = consumed), e.g. Enter on the
// password acting as "Ok".
// Enter (without modifiers) on a push button presses it, where the Enter/Esc rule
// would move on instead. Use it in the "antes" of InstalaNavegaEnterEsc; true when
// the button was pressed.
bool EnterPressionaBotao(QWidget* foco, QKeyEvent* tecla);

void InstalaNavegaEnterEsc(QWidget* janela, std::function<bool(QWidget* foco, QKeyEvent* tecla)> antes = {});

