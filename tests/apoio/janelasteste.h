#pragma once

// Driving windows in offscreen tests: modal dialogs and conditions waited on.

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace apoio {

// Runs acao on the next modal window that appears (looks for it until it does).
inline void quandoModal(std::function<void(QWidget*)> acao, int tentativas = 500)
{
    QTimer::singleShot(10, [acao, tentativas] {
        if (QWidget* m = QApplication::activeModalWidget())
            acao(m);
        else if (tentativas > 0)
            quandoModal(acao, tentativas - 1);
    });
}

// Waits until cond holds (gives up after about five seconds).
inline bool esperaAte(const std::function<bool()>& cond)
{
    for (int i = 0; i < 500 && !cond(); ++i)
        QTest::qWait(10);
    return cond();
}

// Presses Enter vezes times on the focused control and records the object name of the
// control that has the focus after each press (the way a user types a window through).
inline QStringList percorreComEnter(int vezes)
{
    QStringList nomes;
    for (int i = 0; i < vezes; ++i) {
        QWidget* foco = QApplication::focusWidget();
        if (!foco) break;
        QTest::keyClick(foco, Qt::Key_Return);
        QWidget* agora = QApplication::focusWidget();
        nomes << (agora ? agora->objectName() : QStringLiteral("<nenhum>"));
    }
    return nomes;
}

inline void mostraAtiva(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w, 2000);
}

} // namespace apoio
