/*
 * Routes SIGTERM, SIGINT and SIGHUP into QCoreApplication::quit on the thread that owns the
 * notifier. The signal handler writes the signal number as one byte into one end of a nonblocking
 * socket pair. A QSocketNotifier on the other end drains every pending byte and then quits.
 */
#include "QuitSignals.h"

#include "core/log/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Global so the handler can reach it; -1 marks that no pair exists.
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int number)
{
    // Restored afterwards so the code the signal interrupted does not see errno changed by write.
    const int saved = errno;
    const char byte = char(number);
    // Nothing more is async-signal-safe; a full pipe means a quit is coming anyway.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}

}

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        Log::line(QStringLiteral("no quit on signals: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        // Drains every queued byte, so a burst of signals ends in one quit. The socket is
        // nonblocking, so read returns -1 once the socket is empty instead of waiting.
        while (::read(g_pipe[1], &byte, 1) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
        sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    for (int number : kSignals)
        std::signal(number, SIG_DFL);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}
