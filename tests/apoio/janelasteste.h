#pragma once

// Driving windows in offscreen tests: modal dialogs and conditions waited on.

#include <QApplication>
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

inline void mostraAtiva(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w, 2000);
}

} // namespace apoio
