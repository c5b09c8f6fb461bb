#pragma once

// Shared by the screenshot programs: let a shown window settle, then save it.

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTextStream>
#include <QThread>
#include <QWidget>

namespace apoio {

// Runs the window system's events for a while, so layouts and repaints land.
inline void esperaTela(int ms = 150)
{
    const qint64 fim = QDateTime::currentMSecsSinceEpoch() + ms;
    while (QDateTime::currentMSecsSinceEpoch() < fim) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

// Shows the widget, waits for it to settle and saves <pasta>/<nome>.png; says so on stdout.
inline bool salvaTela(QWidget* w, const QString& pasta, const QString& nome)
{
    w->show();
    esperaTela();
    const QString arquivo = QDir(pasta).filePath(nome + QStringLiteral(".png"));
    const bool ok = w->grab().save(arquivo);
    QTextStream(stdout) << (ok ? "salvo " : "FALHOU ") << arquivo << Qt::endl;
    return ok;
}

} // namespace apoio
