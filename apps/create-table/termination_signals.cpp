// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "termination_signals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals { SIGTERM, SIGHUP, SIGINT };
// Global because a signal handler gets no object: it writes to the first, the notifier watches the
// second.
int g_fds[2] = { -1, -1 };
struct sigaction g_former[kSignals.size()];

void onSignal(int)
{
    // The handler may interrupt code that is about to read errno, and write() can change it.
    const int saved = errno;
    const char byte = 1;
    // Non-blocking: a second signal before the first is read is the same ending.
    [[maybe_unused]] const ssize_t n = write(g_fds[0], &byte, 1);
    errno = saved;
}

} // namespace

TTerminationSignals::TTerminationSignals(std::function<void()> onSignal, QObject *parent)
    : QObject(parent)
    , m_onSignal(std::move(onSignal))
{
    // Non-blocking matters for the reading end too: it lets the loop in readSignal stop once the
    // socket is empty. On failure m_notifier stays null, which tells the destructor that no
    // handler was installed.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_fds) != 0) {
        std::fprintf(stderr, "warning: SIGTERM and SIGHUP will end the program at once: %s\n",
            std::strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TTerminationSignals::readSignal);
    struct sigaction action { };
    // The constructor's parameter hides the handler of the same name, hence the "::".
    action.sa_handler = ::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &action, &g_former[i]);
}

TTerminationSignals::~TTerminationSignals()
{
    if (!m_notifier)
        return;
    // Former handling returns before the sockets close; otherwise a late signal would write to a
    // closed or reused descriptor.
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &g_former[i], nullptr);
    delete m_notifier;
    close(g_fds[0]);
    close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void TTerminationSignals::readSignal()
{
    char buf[64];
    // Emptied completely, or the notifier would fire again: SIGTERM and SIGHUP arriving together
    // leave two bytes but cause one call.
    while (read(g_fds[1], buf, sizeof buf) > 0) { }
    if (m_onSignal)
        m_onSignal();
}
