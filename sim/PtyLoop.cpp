// SPDX-License-Identifier: GPL-3.0-or-later
#include "PtyLoop.h"
#include "DialInput.h"
#include "SimLog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Runs the simulated receiver on a pseudo-terminal from one thread. Each pass does what is due
// (answers, noise, output, hang-up), then sleeps in poll until a signal, a dial line, pty traffic
// or the next due time. Bytes from the panel go through the model; the answer waits in scheduled_
// for its delay, moves to outq_ and leaves as the pty has room. InstallSignalHandlers has to come
// before run, because the loop polls the pipe made there.
constexpr size_t kMaxQueued = 64 * 1024;
constexpr auto kPanelActiveWindow = 3s;

volatile sig_atomic_t gSignal = 0;
// A signal landing between the loop's test of gSignal and its poll would leave poll asleep; the
// byte in this pipe makes it return at once.
int gSignalPipe[2] = {-1, -1};

void onSignal(int sig)
{
    gSignal = sig;
    // write may change errno, and the interrupted code may be about to read its own value.
    int saved = errno;
    char c = 1;
    (void)!::write(gSignalPipe[1], &c, 1);
    errno = saved;
}

int msUntil(SimClock::time_point t, SimClock::time_point now)
{
    if (t <= now)
        return 0;
    // Rounded up: with 0.4 ms left the wait is 1 ms, not 0, so the loop does not spin until the
    // moment comes.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - now).count();
    return static_cast<int>(std::min<long long>(ms, INT_MAX));
}

}  // namespace

bool InstallSignalHandlers()
{
    // Non-blocking at both ends: the handler cannot stall on a full pipe, and the loop can read
    // until the pipe is empty.
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("vqr30-sim: pipe");
        return false;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

int SignalPipeFd() { return gSignalPipe[0]; }

bool SignalCaught() { return gSignal != 0; }

PtyLoop::PtyLoop(const SimOptions& opt, PtyEndpoint& pty, unsigned long seed)
    : opt_(opt), pty_(pty), model_(opt.faults), noise_(opt.noiseRate, seed), dialOpen_(opt.dialStdin)
{
    if (noise_.on())
        noise_.schedule(SimClock::now());
}

int PtyLoop::run()
{
    int status = 0;
    while (gSignal == 0) {
        const auto now = SimClock::now();
        const bool panelActive = lastLineAt_ && now - *lastLineAt_ < kPanelActiveWindow;
        // The order matters: answers queued here keep noise out of this pass, writeOut then sends
        // what both queued, and the hang-up test sees what is left.
        sendDueAnswers(now);
        injectNoise(now, panelActive);
        if (!writeOut(now)) {
            status = 1;
            break;
        }
        if (hangUpWhenRead(now) && !opt_.stay)
            break;

        pollfd fds[3];
        int nfds = 0;
        fds[nfds++] = {gSignalPipe[0], POLLIN, 0};
        int dialIndex = -1;
        if (dialOpen_) {
            dialIndex = nfds;
            fds[nfds++] = {STDIN_FILENO, POLLIN, 0};
        }
        int ptyIndex = -1;
        if (!hungUp_) {
            ptyIndex = nfds;
            // POLLOUT is asked for only while bytes wait; a pty with room is writable at once, and
            // poll would never sleep.
            fds[nfds++] = {pty_.masterFd(), static_cast<short>(POLLIN | (outq_.empty() ? 0 : POLLOUT)), 0};
        }
        if (::poll(fds, static_cast<nfds_t>(nfds), pollTimeout(now, panelActive)) < 0) {
            if (errno == EINTR)
                continue;
            std::perror("vqr30-sim: poll");
            status = 1;
            break;
        }
        if (fds[0].revents & POLLIN) {
            char buf[16];
            while (::read(gSignalPipe[0], buf, sizeof buf) > 0) {
            }
        }
        if (dialIndex >= 0 && (fds[dialIndex].revents & (POLLIN | POLLHUP | POLLERR)))
            readDialInput();
        if (ptyIndex >= 0 && (fds[ptyIndex].revents & (POLLIN | POLLHUP | POLLERR)) && !readCommands(panelActive)) {
            status = 1;
            break;
        }
    }

    if (gSignal != 0 && !opt_.quiet) {
        std::printf("%s ! signal %d, ending\n", stamp(SimClock::now()).c_str(), static_cast<int>(gSignal));
        std::fflush(stdout);
    }
    return status;
}

// A line at a time; a line longer than any turn of the dial is dropped to its end.
void PtyLoop::readDialInput()
{
    char buf[256];
    // One read for each wake-up: standard input may be blocking, and a second read could stop the
    // whole loop.
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
        // At end of file the descriptor stays ready, so it leaves the poll set for good.
        if (n == 0 || (errno != EINTR && errno != EAGAIN))
            dialOpen_ = false;
        return;
    }
    for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] != '\n') {
            if (dialLine_.size() < 256)
                dialLine_ += buf[i];
            continue;
        }
        const DialResult result = ApplyDialLine(model_, dialLine_);
        dialLine_.clear();
        std::printf("%s ! dial %s\n", stamp(SimClock::now()).c_str(), result.words.c_str());
        std::fflush(stdout);
    }
}

StampClock PtyLoop::stampClock() const { return opt_.monoStamps ? StampClock::Monotonic : StampClock::Wall; }

std::string PtyLoop::stamp(SimClock::time_point at) const { return TimeStamp(stampClock(), at); }

void PtyLoop::queueOut(const std::string& bytes)
{
    outq_ += bytes;
    // With 70000 bytes queued the first 4464 go and the newest 65536 stay.
    if (outq_.size() > kMaxQueued)
        outq_.erase(0, outq_.size() - kMaxQueued);  // the panel is not reading: oldest lost
}

// Answers that are due go to the output, logged as they go.
void PtyLoop::sendDueAnswers(SimClock::time_point now)
{
    // Each answer gets the same delay after a steady-clock arrival, so the queue is in due order
    // and looking at the front is enough.
    while (!scheduled_.empty() && scheduled_.front().due <= now) {
        for (const std::string& l : OutputLines(scheduled_.front().bytes))
            LogLine(opt_.quiet, stampClock(), now, '>', l);
        queueOut(scheduled_.front().bytes);
        scheduled_.pop_front();
    }
}

// Noise, between lines only, and only while the panel is talking.
void PtyLoop::injectNoise(SimClock::time_point now, bool panelActive)
{
    if (hungUp_ || !noise_.on() || now < noise_.next())
        return;
    if (panelActive && outq_.empty()) {
        std::string b = noise_.burst();
        if (!opt_.quiet) {
            std::printf("%s ~ %zu bytes: %s\n", stamp(now).c_str(), b.size(), Escaped(b).c_str());
            std::fflush(stdout);
        }
        queueOut(b);
    }
    // A burst that fell due while it could not be sent is skipped, not saved up. Without a new
    // draw the time would stay in the past and poll would get a time-out of 0.
    noise_.schedule(now);
}

// Writes what the pty takes now; false on an error.
bool PtyLoop::writeOut(SimClock::time_point now)
{
    if (hungUp_ || outq_.empty())
        return true;
    long n = pty_.writeSome(outq_.data(), outq_.size());
    if (n < 0) {
        std::fprintf(stderr, "vqr30-sim: %s\n", pty_.error().c_str());
        return false;
    }
    if (n > 0) {
        outq_.erase(0, static_cast<size_t>(n));
        lastWriteAt_ = now;
    }
    return true;
}

// Hangs up once the last answer is out and read (or the grace time passed); true when
// it just did.
bool PtyLoop::hangUpWhenRead(SimClock::time_point now)
{
    if (!hangupPending_ || hungUp_ || !scheduled_.empty())
        return false;
    // The grace time starts on the first pass with no answer left in scheduled_, so a long --delay
    // does not use it up.
    if (!hangupSince_)
        hangupSince_ = now;
    std::optional<SimClock::duration> sinceWrite;
    if (lastWriteAt_)
        sinceWrite = now - *lastWriteAt_;
    if (!HangupReady(now - *hangupSince_, outq_.empty(), sinceWrite, pty_.unreadByClient()))
        return false;
    pty_.hangUp();
    hungUp_ = true;
    hangupPending_ = false;
    if (!opt_.quiet)
        std::printf("%s ! hung up after %d command(s)\n", stamp(now).c_str(), model_.commandCount());
    std::fflush(stdout);
    return true;
}

// Until something falls due; -1 (no time-out) when nothing will.
int PtyLoop::pollTimeout(SimClock::time_point now, bool panelActive) const
{
    int timeout = -1;
    // -1 stands for no limit, so a plain min would keep it; the first real wait replaces it and
    // later ones can only shorten it.
    auto atMost = [&](int ms) { timeout = timeout < 0 ? ms : std::min(timeout, ms); };
    if (!scheduled_.empty())
        atMost(msUntil(scheduled_.front().due, now));
    if (!hungUp_ && noise_.on() && panelActive) {
        atMost(msUntil(noise_.next(), now));
        // lastLineAt_ is set here, because panelActive is true only when it holds a value.
        atMost(msUntil(*lastLineAt_ + kPanelActiveWindow, now));  // when it stops
    }
    // No poll event tells that the panel has read its bytes, so the loop looks again every 10 ms.
    if (hangupPending_ && !hungUp_ && scheduled_.empty())
        atMost(10);
    return timeout;
}

// Feeds what the panel wrote to the model and schedules the answers; false on an error.
bool PtyLoop::readCommands(bool panelActive)
{
    std::string in;
    long n = pty_.readSome(in);
    if (n < 0) {
        // Cannot happen while the endpoint holds its slave open; do not spin.
        std::fprintf(stderr, "vqr30-sim: %s\n", pty_.error().c_str());
        return false;
    }
    if (n == 0)
        return true;
    const auto arrived = SimClock::now();
    const size_t before = model_.received.size();
    // With --hangup-after 3 and two commands counted, room is 1: of two commands arriving together
    // only the first reaches the model. Once the hang-up is pending, nothing does.
    if (opt_.hangupAfter > 0)
        in = FirstCommands(in, hangupPending_ ? 0 : opt_.hangupAfter - model_.commandCount());
    const std::string out = model_.receive(in);
    for (size_t i = before; i < model_.received.size(); ++i)
        LogLine(opt_.quiet, stampClock(), arrived, '<', model_.received[i]);
    // Only complete lines count as the panel talking; part of a line changes neither lastLineAt_
    // nor the noise.
    if (model_.received.size() > before) {
        lastLineAt_ = arrived;
        if (noise_.on() && !panelActive)
            noise_.schedule(arrived);
    }
    if (!out.empty())
        scheduled_.push_back({arrived + std::chrono::milliseconds(opt_.delayMs), out});
    if (opt_.hangupAfter > 0 && model_.commandCount() >= opt_.hangupAfter && !hungUp_)
        hangupPending_ = true;
    return true;
}
