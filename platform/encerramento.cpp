/*
 * Turns SIGTERM, SIGINT and SIGHUP into a controlled end: they are blocked per thread, then either
 * read from a signalfd on the GUI thread, which quits the event loops, or awaited by a detached
 * thread that prints a notice and ends the process.
 */
#include "encerramento.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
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
    // signalfd only delivers blocked signals; non-blocking lets the read loop below stop once
    // drained.
    const int fd = ::signalfd(-1, &s, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0)
        return;
    // Set only after success, so a failed signalfd lets a later call try again.
    instalado = true;
    auto* notificador = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notificador, &QSocketNotifier::activated, QCoreApplication::instance(), [fd] {
        signalfd_siginfo info;
        // Reads every queued signal so the notifier does not fire again for them.
        while (::read(fd, &info, sizeof info) == ssize_t(sizeof info)) {
        }
        QCoreApplication::exit(0);
    });
}

namespace {
const char* g_aviso = "";
}

void encerraModoPorSinal(const char* aviso)
{
    static bool instalado = false;
    if (instalado)
        return;
    instalado = true;
    g_aviso = aviso;
    pthread_t t;
    pthread_create(
        &t, nullptr,
        [](void*) -> void* {
            const sigset_t s = sinaisDeEncerramento();
            int sinal = 0;
            // sigwait can take the signal only because it is blocked in every thread.
            if (sigwait(&s, &sinal) == 0) {
                (void)::write(STDERR_FILENO, g_aviso, std::strlen(g_aviso));
                (void)::write(STDERR_FILENO, "\n", 1);
                // _Exit skips destructors and exit handlers; SIGTERM (15) gives status 143.
                std::_Exit(128 + sinal);
            }
            return nullptr;
        },
        nullptr);
    pthread_detach(t);
}
