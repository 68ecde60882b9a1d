// SPDX-License-Identifier: GPL-3.0-or-later
// Link pacing of the tables window over the network: as vq-pacing, but the window's COM
// port leads through a relay that delays each way by half the round trip to the
// simulator's TCP server (raw or RFC 2217).
//
//   vq-pacing-net [tcp|rfc2217] [N] [BURSTS] [RTT_MS...]
//                 defaults: rfc2217 50 3, round trips 0 10 30 45 60 120
//
// Per round trip: the time until the last of N queued replies against N x 2 link ticks,
// the commands given up, and the CPU the program used meanwhile (a link that spins
// would show here).
#include "DelayRelay.h"
#include "LinkMessages.h"
#include "LocalOrNetworkPort.h"
#include "NetworkPortConfig.h"
#include "SettingsStore.h"
#include "TablesWindow.h"
#include "wire/Commands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// User plus system time of the whole process, all its threads included, so the relay's thread
// counts in the figure and the simulator, a process of its own, does not.
double CpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Port 0 lets the system pick a port. The probe stops listening when it goes out of scope, which
// frees the number for the simulator to listen on.
int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when it is made. A value already set
    // in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Only the exact word "tcp" selects the raw link; any other first argument runs RFC 2217.
    const bool rfc2217 = argc <= 1 || std::strcmp(argv[1], "tcp") != 0;
    // Held to 1..99, the most the command queue takes; text that is not a number reads as 0 and
    // becomes 1.
    const int n = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 99) : 50;
    const int bursts = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    std::vector<int> rtts;
    for (int i = 4; i < argc; ++i)
        rtts.push_back(std::max(0, std::atoi(argv[i])));
    if (rtts.empty())
        rtts = {0, 10, 30, 45, 60, 120};

    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // store loads it. Frequency polling is off so that only the burst is on the link once the full
    // read is over.
    std::ofstream(SettingsPath(folder), std::ios::binary) << "ComPort=3\r\nFrqPoling=0\r\nWinMode=4\r\n";

    const int simPort = FreePort();
    QProcess sim;
    QStringList options{"--tcp", QString::number(simPort), "--quiet"};
    if (rfc2217)
        options << "--rfc2217";
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs in the child before the simulator's code does: the kernel then ends the simulator even
    // if this program dies without reaching its cleanup.
    sim.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    sim.start(QStringLiteral(VQ_SIM_EXE), options);
    if (!sim.waitForStarted(5000)) {
        std::fprintf(stderr, "vq-pacing-net: the simulator did not start\n");
        return 1;
    }
    // waitForStarted() only tells that the process runs, not that its server already listens.
    QTest::qWait(300);

    const double ideal = n * 2 * LinkProfile::Tables().tickPeriodMs;
    std::printf("pacing over the network (%s): tables window, %d commands at once, ideal %.0f ms\n",
                rfc2217 ? "rfc2217" : "raw tcp", n, ideal);
    std::printf("%8s %10s %10s %8s %9s %12s\n", "rtt ms", "median ms", "ratio", "worst", "given up", "cpu ms/s");
    // Each round trip gets its own store, relay and window, so no link state carries over; the
    // simulator is shared by all of them.
    for (const int rtt : rtts) {
        SettingsStore store(folder);
        store.load();
        // Whole milliseconds: 45 gives 22 each way. Made before the window, and so still there
        // while the window's link closes.
        DelayRelay relay(simPort, rtt / 2);
        // Number 3 matches ComPort in the settings above. The entry leads to the relay's port, not
        // the simulator's, or the delay would be bypassed.
        WriteNetworkPort(dir.path(), 3,
                         QStringLiteral("%1://127.0.0.1:%2").arg(rfc2217 ? "rfc2217" : "tcp").arg(relay.port()));
        LinkServices services;
        services.makePort = [folder = dir.path()] { return std::make_unique<LocalOrNetworkPort>(folder); };
        services.notify = [](LinkMessage message) {
            std::fprintf(stderr, "vq-pacing-net: message: %s\n", qPrintable(LinkMessageText(message)));
        };
        // The QPointer turns null if the window deletes itself on close, which the delete at the
        // end of the round relies on.
        QPointer<TablesWindow> form = new TablesWindow(store, std::move(services));
        LinkEngine& engine = form->driver().engine();
        int replies = 0;
        int givenUp = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 lastReplyAt = 0;
        // The window is the context object, so the connection ends with it and the references to
        // this round's locals are not used afterwards.
        QObject::connect(&form->driver(), &LinkDriver::replyReceived, form, [&] {
            ++replies;
            lastReplyAt = clock.nsecsElapsed();
        });
        QObject::connect(&form->driver(), &LinkDriver::commandGivenUp, form, [&] { ++givenUp; });
        // The bursts may start only after the opening full read: all its polls sent, the link
        // idle, nothing queued and at least sixteen replies in. Otherwise leftover replies would
        // count towards the first burst.
        const bool settled = QTest::qWaitFor(
            [&] {
                const PanelLink& link = engine.link();
                return link.pollStep >= 14 && link.linkState == LinkState::Idle && link.nextCommand.empty()
                    && replies >= 16;
            },
            60000);
        if (!settled) {
            std::fprintf(stderr, "vq-pacing-net: rtt %d ms: the full read did not finish (%d replies)\n", rtt, replies);
            return 1;
        }
        std::vector<double> ratios;
        const int givenUpBefore = givenUp;
        double cpu = 0, wall = 0;
        for (int b = 0; b < bursts; ++b) {
            QTest::qWait(120);
            // Given-up commands count as finished, so a lost reply does not hold the wait until
            // its timeout.
            const int before = replies + givenUp;
            const qint64 start = clock.nsecsElapsed();
            const double cpuStart = CpuSeconds();
            // Cycles through four queries: i = 0, 1, 2, 3 gives volume 0, squelch 0, volume 1,
            // squelch 1, then again from the start.
            for (int i = 0; i < n; ++i)
                engine.addCommand(i % 2 ? cmd::SquelchQuery(i / 2 % 2) : cmd::VolumeQuery(i / 2 % 2));
            if (!QTest::qWaitFor([&] { return replies + givenUp >= before + n; }, static_cast<int>(ideal * 8))) {
                std::fprintf(stderr, "vq-pacing-net: rtt %d ms: only %d of %d answered\n", rtt,
                             replies + givenUp - before, n);
                return 1;
            }
            cpu += CpuSeconds() - cpuStart;
            wall += (clock.nsecsElapsed() - start) / 1e9;
            // Nanoseconds to milliseconds, then against the ideal: a last reply 2100 ms after the
            // start with an ideal of 2000 ms gives 1.05. Taken from the reply's own time stamp, so
            // the delay until the wait notices is left out.
            ratios.push_back((lastReplyAt - start) / 1e6 / ideal);
        }
        std::sort(ratios.begin(), ratios.end());
        // The middle of three bursts; with an even count, the upper of the two middle ones.
        const double median = ratios[ratios.size() / 2];
        // CPU is in ms per second of wall time: 0.05 s used over 5 s prints 10. Commands given up
        // during the full read are subtracted.
        std::printf("%8d %10.0f %10.3f %8.3f %9d %12.1f\n", rtt, median * ideal, median, ratios.back(),
                    givenUp - givenUpBefore, cpu / wall * 1000);
        std::fflush(stdout);
        form->close();
        // No exec() loop runs here, so a deletion the window deferred on close has to be delivered
        // by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete form.data();  // when it does not delete itself on close
        QTest::qWait(200);
    }
    sim.terminate();
    sim.waitForFinished(3000);
    return 0;
}
