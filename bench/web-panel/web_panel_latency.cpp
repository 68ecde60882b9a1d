// SPDX-License-Identifier: GPL-3.0-or-later
// From a receiver's reply to the change on the web panel's pages: the frequency the
// receiver reports changes, and the time runs from the moment its reply's bytes are
// handed to the port until each page has read the state message with the new text.
//
//   vq-web-latency [--reply-delay MS] [REPLIES] [PAGES...]
//                      defaults: the receiver answers at once, 300 replies, pages 1 and 5;
//                      goal p99 < 50 ms
//
// The program's side is the real one: the tables window with its link on a pseudo-terminal
// (the receiver model answering at once, pumped in the same event loop), the web panel's
// control following that window, its server on loopback. The pages are WebSocket clients
// on a thread of their own. Each reply is one read of MAIN's frequency queued between the
// polls, at a random moment, after the model's frequency was changed; whichever read
// reports the new text first (that one or a poll) starts the clock.
//
// The link reads the port at its tick, so a reply waits for the next tick (up to 50 ms in
// the tables window, as it does for the desktop window); the figures are split there:
// "to the tick" is that wait, "tick to page" what the web panel adds after it.
#include "EventLoopWait.h"
#include "WebPages.h"
#include "WebPanelRig.h"

#include "LinkDriver.h"
#include "ReceiverModel.h"
#include "TablesWindow.h"
#include "wire/Commands.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// What the pages look for, and when each one found it: written by the program's thread
// between replies, read by the pages' thread.
class Watch {
public:
    void expect(const std::string& text, int pages)
    {
        std::lock_guard<std::mutex> hold(lock_);
        quoted_ = '"' + text + '"';
        seenAt_.assign(static_cast<std::size_t>(pages), std::nullopt);
        seen_ = 0;
        allSeen_.arm();
    }
    // Runs the program's event loop until every page has seen the text; false after ms.
    bool runUntilAllSeen(int ms) { return allSeen_.runUntilWoken(ms); }
    void read(int page, std::string_view message, Clock::time_point at)
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (quoted_.empty() || static_cast<std::size_t>(page) >= seenAt_.size())
            return;
        auto& slot = seenAt_[static_cast<std::size_t>(page)];
        if (slot || message.find(quoted_) == std::string_view::npos)
            return;
        slot = at;
        if (++seen_ == static_cast<int>(seenAt_.size()))
            allSeen_.wake();
    }
    int seen() const { return seen_.load(); }
    std::vector<Clock::time_point> times() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        std::vector<Clock::time_point> out;
        for (const auto& t : seenAt_)
            if (t)
                out.push_back(*t);
        return out;
    }

private:
    mutable std::mutex lock_;
    std::string quoted_;
    std::vector<std::optional<Clock::time_point>> seenAt_;
    std::atomic<int> seen_{0};
    EventLoopWake allSeen_;
};

struct Figures {
    std::vector<double> total, toTick, tickToPage;
    int missed = 0;  // replies some page never showed
};

Figures measure(WebPanelRig& rig, int pages, int replies, std::mt19937& random, long long& nextHz)
{
    Figures figures;
    Watch watch;
    WebPages web("127.0.0.1", rig.webPort(), pages,
                 [&watch](int page, std::string_view text, Clock::time_point at) { watch.read(page, text, at); });
    if (!QTest::qWaitFor([&] { return web.openCount() == pages || web.lostCount() > 0; }, 10000)
        || web.openCount() != pages) {
        std::fprintf(stderr, "vq-web-latency: the pages did not open: %s\n", web.failure().c_str());
        std::exit(1);
    }
    RunEventLoopFor(200);  // every page has its first state message

    ReceiverModel& model = rig.receiver().model();
    std::optional<Clock::time_point> sentAt, readAt;
    std::string text;
    rig.receiver().onAnswerSent = [&](const std::string& bytes) {
        if (!sentAt && !text.empty() && bytes.find(text) != std::string::npos)
            sentAt = Clock::now();
    };
    const auto reading = QObject::connect(&rig.driver(), &LinkDriver::replyReceived, &rig.window(),
                                          [&](const std::string&, const std::string& reply) {
                                              if (!readAt && !text.empty() && reply == text)
                                                  readAt = Clock::now();
                                          });
    std::uniform_int_distribution<int> gap(100, 250);
    for (int i = 0; i < replies; ++i) {
        RunEventLoopFor(gap(random));
        nextHz += 12'500;
        text = ReceiverModel::formatFrequency(nextHz);
        sentAt.reset();
        readAt.reset();
        watch.expect(text, pages);
        model.side(0).frequencyHz = nextHz;
        rig.driver().addCommand(cmd::FrequencyQuery(0));
        if (!watch.runUntilAllSeen(2000) || !sentAt || !readAt) {
            ++figures.missed;
            continue;
        }
        for (const auto& at : watch.times()) {
            figures.total.push_back(msBetween(*sentAt, at));
            figures.tickToPage.push_back(msBetween(*readAt, at));
        }
        figures.toTick.push_back(msBetween(*sentAt, *readAt));
    }
    rig.receiver().onAnswerSent = nullptr;
    QObject::disconnect(reading);
    if (web.lostCount() > 0)
        std::fprintf(stderr, "vq-web-latency: %s\n", web.failure().c_str());
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int first = 1;
    int replyDelayMs = 0;
    if (argc > 2 && std::string(argv[1]) == "--reply-delay") {
        replyDelayMs = std::max(0, std::atoi(argv[2]));
        first = 3;
    }
    const int replies = argc > first ? std::max(1, std::atoi(argv[first])) : 300;
    std::vector<int> pageCounts;
    for (int i = first + 1; i < argc; ++i)
        pageCounts.push_back(std::max(1, std::atoi(argv[i])));
    if (pageCounts.empty())
        pageCounts = {1, 5};

    WebPanelRig rig;
    if (!rig.ok()) {
        std::fprintf(stderr, "vq-web-latency: %s\n", rig.error().c_str());
        return 1;
    }
    rig.receiver().delayMs = replyDelayMs;
    std::mt19937 random(20270104);
    long long nextHz = 145'000'000;
    std::printf("web panel latency: tables window (%d ms tick), receiver answering after %d ms, %d replies per run, "
                "goal p99 < 50 ms\n",
                LinkProfile::Tables().tickPeriodMs, replyDelayMs, replies);
    std::printf("%5s %9s %9s %9s %9s %9s %9s %7s  %s\n", "pages", "p50_ms", "p99_ms", "max_ms", "tick_p50", "tick_p99",
                "web_p99", "missed", "goal");
    bool allMet = true;
    for (int pages : pageCounts) {
        const Figures f = measure(rig, pages, replies, random, nextHz);
        const double p99 = percentile(f.total, 99);
        const bool met = !f.total.empty() && p99 < 50.0 && f.missed == 0;
        allMet = allMet && met;
        std::printf("%5d %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %7d  %s\n", pages, percentile(f.total, 50), p99,
                    f.total.empty() ? 0.0 : *std::max_element(f.total.begin(), f.total.end()), percentile(f.toTick, 50),
                    percentile(f.toTick, 99), percentile(f.tickToPage, 99), f.missed, met ? "ok" : "MISSED");
        std::printf("      tick to page: p50 %.3f ms, p99 %.3f ms, max %.3f ms over %zu page updates\n",
                    percentile(f.tickToPage, 50), percentile(f.tickToPage, 99),
                    f.tickToPage.empty() ? 0.0 : *std::max_element(f.tickToPage.begin(), f.tickToPage.end()),
                    f.tickToPage.size());
    }
    std::printf("web panel latency: goal p99 < 50 ms %s\n", allMet ? "held" : "MISSED");
    return 0;
}
