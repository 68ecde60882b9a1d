// SPDX-License-Identifier: GPL-3.0-or-later
// Pages of the web panel held open on a running program, each reading every message, as
// browsers left open on the panel do (bench/whole-program.sh).
//
//   vq-web-pages HOST PORT [PAGES [SECONDS]]    (default 5 pages, until SIGTERM or SIGINT)
//
// Exits 1 at once when a page does not open or the program closes one; with SECONDS 0
// it ends as soon as every page is open (a probe for the server being up). At the end
// one line: pages, messages read, and when the last one came (seconds after the pages
// opened), which tells whether pages at rest were sent anything.
#include "WebPages.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Waits up to `seconds` for SIGTERM or SIGINT; true when one came.
bool stopSignalWithin(const sigset_t& signals, double seconds)
{
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(seconds);
    wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
    return sigtimedwait(&signals, nullptr, &wait) > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s HOST PORT [PAGES [SECONDS]]\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[2]);
    const int pages = argc > 3 ? std::atoi(argv[3]) : 5;
    const double seconds = argc > 4 ? std::atof(argv[4]) : -1;
    if (port <= 0 || port > 65535 || pages <= 0) {
        std::fprintf(stderr, "vq-web-pages: PORT must be 1..65535 and PAGES at least 1\n");
        return 2;
    }
    // Blocked before the pages' thread starts, so that only sigtimedwait takes them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::atomic<long long> lastMessageAt{0};  // steady clock, in ns
    WebPages web(argv[1], port, pages, [&lastMessageAt](int, std::string_view, WebPages::Clock::time_point at) {
        lastMessageAt = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    });
    const auto openBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (web.openCount() < pages) {
        if (web.lostCount() > 0 || std::chrono::steady_clock::now() > openBy) {
            std::fprintf(stderr, "vq-web-pages: %s\n",
                         web.failure().empty() ? "the pages did not open within 10 s" : web.failure().c_str());
            return 1;
        }
        if (stopSignalWithin(signals, 0.01))
            return 1;
    }
    const auto openAt = std::chrono::steady_clock::now();
    const auto endAt = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds < 0 ? 1e9 : seconds);
    int status = 0;
    // A look once a second at whether the program closed a page; the program's own
    // wake-ups are what is measured, not this one's.
    while (std::chrono::steady_clock::now() < endAt) {
        const double left = std::chrono::duration<double>(endAt - std::chrono::steady_clock::now()).count();
        if (stopSignalWithin(signals, left < 1 ? left : 1))
            break;
        if (web.lostCount() > 0) {
            std::fprintf(stderr, "vq-web-pages: %s\n", web.failure().c_str());
            status = 1;
            break;
        }
    }
    const double last =
        std::chrono::duration<double>(std::chrono::nanoseconds(lastMessageAt.load()) - openAt.time_since_epoch())
            .count();
    std::printf("pages %d, messages %lld, the last %.1f s after they opened\n", pages, web.messagesRead(), last);
    return status;
}
