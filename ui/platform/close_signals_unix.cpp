#include "ui/platform/close_signals.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

extern "C" void OnStopSignal(int)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

CloseSignals::CloseSignals(QObject *parent) : QObject(parent)
{
    // XSMP asks for the same save at a checkpoint and before a logout that may yet be cancelled, and
    // Qt tells the two apart nowhere: the run is saved and the window stays. The session's end is XSMP's
    // Die, which Qt turns into its quit event, and that closes the window with the close sequence.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &CloseSignals::saveRequested);

    // Made at once with both flags: a child started by another thread in between must not inherit it.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    m_notifier = notifier;
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
        }
        emit closeRequested();
    });

    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

CloseSignals::~CloseSignals() = default;

bool CloseSignals::Pending() const
{
    if (!m_notifier)
        return false;
    pollfd p = {g_pipe[0], POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}
