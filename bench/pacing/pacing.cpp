// SPDX-License-Identifier: GPL-3.0-or-later
// Link pacing of the tables window: N commands queued at once, a receiver that answers
// at once, and the time until the last reply, against N x 2 link ticks (one tick sends
// and refills, the next reads the echo and the reply).
//
//   vq-pacing [N] [BURSTS]     defaults 50 and 5; target: measured / ideal <= 1.05
//
// The window is the real TablesWindow on the offscreen platform, with the real serial port on a
// pseudo-terminal and the receiver model pumped in the same event loop. Frequency polling
// is off, so that after the full read of the first sixteen polls the link carries only
// the burst.
#include "FaultyReceiver.h"
#include "LinkMessages.h"
#include "SerialPort.h"
#include "SettingsStore.h"
#include "TablesWindow.h"
#include "wire/Commands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

namespace {

constexpr int kPort = 3;

bool waitFor(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int bursts = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (n > 99) {
        std::fprintf(stderr, "vq-pacing: the queue holds at most 99 commands\n");
        return 2;
    }

    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    SettingsStore store(folder);
    std::ofstream(store.path(), std::ios::binary) << "ComPort=3\r\nFrqPoling=0\r\nWinMode=4\r\n";
    store.load();

    FaultyReceiver receiver(folder, kPort);
    if (!receiver.ok()) {
        std::fprintf(stderr, "vq-pacing: no pseudo-terminal: %s\n", receiver.error().c_str());
        return 1;
    }

    LinkServices services;
    services.makePort = [programFolder = dir.path()] { return std::make_unique<SerialPort>(programFolder); };
    services.notify = [](LinkMessage message) {
        std::fprintf(stderr, "vq-pacing: message: %s\n", qPrintable(LinkMessageText(message)));
    };
    auto* form = new TablesWindow(store, std::move(services));
    LinkEngine& engine = form->driver().engine();

    QElapsedTimer clock;
    clock.start();
    int replies = 0;
    qint64 lastReplyAt = 0;
    QObject::connect(&form->driver(), &LinkDriver::replyReceived, form, [&] {
        ++replies;
        lastReplyAt = clock.nsecsElapsed();
    });
    std::vector<qint64> tickAt;
    QObject::connect(&form->driver().tickTimer(), &QTimer::timeout, form,
                     [&] { tickAt.push_back(clock.nsecsElapsed()); });

    // The full read: sixteen polls, then the link stays idle with polling off.
    const bool settled = waitFor(
        [&] {
            const PanelLink& link = engine.link();
            return link.pollStep >= 14 && link.linkState == LinkState::Idle && link.nextCommand.empty()
                && replies >= 16;
        },
        30000);
    if (!settled) {
        std::fprintf(stderr, "vq-pacing: the full read did not finish (%d replies)\n", replies);
        return 1;
    }

    const double ideal = n * 2 * LinkProfile::Tables().tickPeriodMs;
    std::vector<double> ratios;
    std::printf("pacing: tables window, %d commands at once, ideal %.0f ms (%d x 2 x %d ms ticks)\n", n, ideal, n,
                LinkProfile::Tables().tickPeriodMs);
    for (int b = 0; b < bursts; ++b) {
        QTest::qWait(120);  // start the burst at another point of the tick's phase each time
        tickAt.clear();
        const int before = replies;
        const qint64 start = clock.nsecsElapsed();
        for (int i = 0; i < n; ++i)
            engine.addCommand(i % 2 ? cmd::SquelchQuery(i / 2 % 2) : cmd::VolumeQuery(i / 2 % 2));
        if (!waitFor([&] { return replies >= before + n; }, static_cast<int>(ideal * 4))) {
            std::fprintf(stderr, "vq-pacing: only %d of %d replies arrived\n", replies - before, n);
            return 1;
        }
        const double measured = (lastReplyAt - start) / 1e6;
        double meanTick = 0;
        if (tickAt.size() > 1)
            meanTick = (tickAt.back() - tickAt.front()) / 1e6 / static_cast<double>(tickAt.size() - 1);
        ratios.push_back(measured / ideal);
        std::printf("burst %d: last reply after %.1f ms, ratio %.3f (mean tick %.2f ms, %zu ticks)\n", b + 1, measured,
                    measured / ideal, meanTick, tickAt.size());
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("pacing: median ratio %.3f, worst %.3f, target <= 1.05: %s\n", median, ratios.back(),
                median <= 1.05 ? "ok" : "MISSED");
    if (receiver.overlaps() != 0)
        std::printf("pacing: %d commands went out before the previous reply\n", receiver.overlaps());

    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
