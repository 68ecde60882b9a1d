// SPDX-License-Identifier: GPL-3.0-or-later
// The link's pace with pages of the web panel tapping: PAGES pages send operations
// steadily (volume on the odd pages, the key "5" on the even ones, each at RATE a
// second with some jitter), and the lines the receiver reads per second are set against
// the protocol's limit, one transaction every two link ticks (sent, then its echo and
// reply read). The frequency polls are counted apart: with no page they go out twice a
// second; under the tapping they should not stop.
//
//   vq-web-pacing [SECONDS] [PAGES] [RATE]     defaults 20, 5 and 2 (operations a second
//                                               per page); target: pace >= 0.98 of the limit
//
// The pace is judged only when the pages offer the link at least its limit (each
// operation is one line, and the polls want theirs); below it the link is not kept busy.
//
// The program's side is the real one, as in vq-web-latency: the tables window, its link on
// a pseudo-terminal with the receiver model answering at once, the web panel's control and
// server on loopback, the pages on a thread of their own.
#include "EventLoopWait.h"
#include "WebPages.h"
#include "WebPanelRig.h"

#include "LinkDriver.h"
#include "ReceiverModel.h"
#include "TablesWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>

namespace {

// What the receiver read in a stretch of time, by kind of line.
struct Lines {
    int all = 0;
    int polls = 0;  // the frequency polls
    std::map<std::string, int> byKind;
};

std::string KindOf(const std::string& line)
{
    if (line.rfind("VA~FR", 0) == 0)
        return "frequency poll";
    if (line.rfind("VA~KEY", 0) == 0)
        return "key";
    if (line.rfind("VA~VOL", 0) == 0)
        return line.size() > 7 ? "volume set" : "volume read-back";
    return "other";
}

Lines CountFrom(const ReceiverModel& model, std::size_t from)
{
    Lines lines;
    for (std::size_t i = from; i < model.received.size(); ++i) {
        const std::string kind = KindOf(model.received[i]);
        ++lines.all;
        ++lines.byKind[kind];
        if (kind == "frequency poll")
            ++lines.polls;
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(2.0, std::atof(argv[1])) : 20.0;
    const int pages = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const double rate = argc > 3 ? std::max(0.1, std::atof(argv[3])) : 2.0;

    WebPanelRig rig;
    if (!rig.ok()) {
        std::fprintf(stderr, "vq-web-pacing: %s\n", rig.error().c_str());
        return 1;
    }
    const int tickMs = LinkProfile::Tables().tickPeriodMs;
    const double limit = 1000.0 / (2.0 * tickMs);
    ReceiverModel& model = rig.receiver().model();
    int givenUp = 0;
    QObject::connect(&rig.driver(), &LinkDriver::commandGivenUp, &rig.window(), [&] { ++givenUp; });

    // The polls alone, for as long as the tapping will last (at least 10 s).
    const double quietSeconds = std::max(10.0, seconds / 2);
    QElapsedTimer clock;
    std::size_t from = model.received.size();
    clock.start();
    RunEventLoopFor(static_cast<int>(quietSeconds * 1000));
    const Lines quiet = CountFrom(model, from);
    const double quietElapsed = clock.nsecsElapsed() / 1e9;

    WebPages web("127.0.0.1", rig.webPort(), pages, nullptr);
    if (!QTest::qWaitFor([&] { return web.openCount() == pages || web.lostCount() > 0; }, 10000)
        || web.openCount() != pages) {
        std::fprintf(stderr, "vq-web-pacing: the pages did not open: %s\n", web.failure().c_str());
        return 1;
    }
    RunEventLoopFor(200);

    // The tapping: its own thread, so that the program's thread does nothing but serve.
    std::atomic<bool> tapping{true};
    std::atomic<int> sent{0};
    std::thread tapper([&] {
        std::mt19937 random(20270104);
        std::uniform_real_distribution<double> jitter(0.5, 1.5);
        using SteadyClock = std::chrono::steady_clock;
        std::vector<SteadyClock::time_point> due(static_cast<std::size_t>(pages), SteadyClock::now());
        for (auto& d : due)
            d +=
                std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(jitter(random) / rate));
        int volume = 0;
        while (tapping) {
            const auto next = std::min_element(due.begin(), due.end());
            std::this_thread::sleep_until(*next);
            const int page = static_cast<int>(next - due.begin());
            if (page % 2 == 0) {
                volume = (volume + 7) % 31;
                web.send(page, R"({"op":"volume","side":"MAIN","value":)" + std::to_string(volume) + "}");
            } else {
                web.send(page, R"({"op":"key","key":"5"})");
            }
            ++sent;
            *next +=
                std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(jitter(random) / rate));
        }
    });
    RunEventLoopFor(2000);  // the queue fills up to its steady state
    from = model.received.size();
    clock.restart();
    const int givenUpBefore = givenUp;
    const int sentBefore = sent;
    RunEventLoopFor(static_cast<int>(seconds * 1000));
    const Lines busy = CountFrom(model, from);
    const double busyElapsed = clock.nsecsElapsed() / 1e9;
    const int sentDuring = sent - sentBefore;
    const int queuedAtEnd = rig.driver().engine().queuedCount();
    tapping = false;
    tapper.join();

    const double quietPolls = quiet.polls / quietElapsed;
    const double pace = busy.all / busyElapsed / limit;
    const double busyPolls = busy.polls / busyElapsed;
    std::printf("web panel pacing: tables window (%d ms tick, limit %.1f lines/s), %d pages at %.1f operations/s "
                "each\n",
                tickMs, limit, pages, rate);
    std::printf("quiet (no page), %.1f s: %.2f lines/s, frequency polls %.2f/s\n", quietElapsed,
                quiet.all / quietElapsed, quietPolls);
    std::printf("tapping, %.1f s: %d operations sent (%.1f/s), %d lines read by the receiver (%.2f/s)\n", busyElapsed,
                sentDuring, sentDuring / busyElapsed, busy.all, busy.all / busyElapsed);
    for (const auto& [kind, count] : busy.byKind)
        std::printf("  %-17s %5d  %.2f/s\n", kind.c_str(), count, count / busyElapsed);
    const double offered = sentDuring / busyElapsed + quietPolls;
    if (offered >= limit)
        std::printf("pace: %.3f of the limit (target >= 0.98: %s)\n", pace, pace >= 0.98 ? "ok" : "MISSED");
    else
        std::printf("pace: %.3f of the limit, not judged: %.2f lines/s offered, below the limit\n", pace, offered);
    std::printf("polls: %.2f/s while tapping against %.2f/s quiet (%s)\n", busyPolls, quietPolls,
                busyPolls >= 0.9 * quietPolls ? "kept"
                    : busyPolls > 0           ? "SLOWED"
                                              : "STARVED");
    std::printf("queue at the end: %d of %d commands waiting (%.1f s of the wire)\n", queuedAtEnd,
                PanelLink::QueueSize - 1, queuedAtEnd / limit);
    std::printf("given up: %d, commands sent before the previous reply: %d, pages lost: %d\n", givenUp - givenUpBefore,
                rig.receiver().overlaps(), web.lostCount());
    return 0;
}
