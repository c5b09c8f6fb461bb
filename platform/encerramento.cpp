#include "encerramento.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t sinaisDeEncerramento()
{
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGTERM);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGHUP);
    return s;
}

} // namespace

void bloqueiaSinaisDeEncerramento()
{
    const sigset_t s = sinaisDeEncerramento();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

void encerraPorSinal()
{
    static bool instalado = false;
    if (instalado || !QCoreApplication::instance())
        return;
    const sigset_t s = sinaisDeEncerramento();
    const int fd = ::signalfd(-1, &s, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0)
        return;
    instalado = true;
    auto* notificador = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notificador, &QSocketNotifier::activated, QCoreApplication::instance(), [fd] {
        signalfd_siginfo info;
        while (::read(fd, &info, sizeof info) == ssize_t(sizeof info)) {
        }
        QCoreApplication::exit(0);
    });
}
