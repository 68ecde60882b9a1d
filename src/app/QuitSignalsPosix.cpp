// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuitSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Carries a signal out of its handler in two steps: the handler sends the signal number as one
// byte through a socket pair, and a notifier on the other end lets the event loop call readPipe(),
// which emits it. The descriptors and the flag are file-wide because a handler gets no object
// pointer, so they serve one QuitSignals at a time. The destructor resets them for a later one.
int pipeFds[2] = {-1, -1};
volatile sig_atomic_t signalled = 0;
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void onQuitSignal(int signalNumber)
{
    // 128 plus the number is the shell's convention: SIGTERM, 15, exits with 143.
    if (signalled)
        _exit(128 + signalNumber);
    signalled = 1;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = write(pipeFds[1], &byte, 1);
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent)
{
    if (pipeFds[0] >= 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeFds) != 0)
        return;
    fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readPipe);

    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_ = true;
    // sigaction() stands before && so that one failure does not skip the remaining signals.
    for (int s : kSignals)
        installed_ = sigaction(s, &action, nullptr) == 0 && installed_;
}

QuitSignals::~QuitSignals()
{
    if (!notifier_)
        return;
    // Default actions return before the descriptors close, so the handler cannot write to a closed
    // one.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals)
        sigaction(s, &action, nullptr);
    delete notifier_;
    close(pipeFds[0]);
    close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
    signalled = 0;
}

void QuitSignals::readPipe()
{
    char byte = 0;
    if (read(pipeFds[0], &byte, 1) == 1)
        emit quitRequested(static_cast<unsigned char>(byte));
}
