// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver on another machine: both panel windows on a COM port that leads over the
// network, against Debian's real ser2net (telnet(rfc2217) and raw) serving the
// simulator's pseudo-terminal, and against the simulator's own TCP server. Both windows
// poll, a preset click reaches the receiver as its exact line, RFC 2217 sets the remote
// line up, closing the window ends the connection, and a ser2net that stops and starts
// again is waited for and resumed from by itself.
#include "AppSettings.h"
#include "FrontPanelWindow.h"
#include "LinkMessages.h"
#include "LocalOrNetworkPort.h"
#include "NetworkPortConfig.h"
#include "ProgramTexts.h"
#include "SettingsStore.h"
#include "TablesWindow.h"
#include "TestProcess.h"
#include "wire/Commands.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Starts real server programs on loopback, opens a panel window whose COM3 entry names that
// server, and judges the result from three sides: the replies the driver signals, the text the
// simulator prints and the kernel's own socket table. The NetworkSerial fixture writes the
// settings and the port entry first, then starts the servers, and a test opens the window last,
// since the window reads what was set up before it. Two derived fixtures reuse that set-up for a
// server restart and for a wrong scheme; the last test does without it because it wants no server.
// Waits run the event loop, so signals and program output arrive during them.
constexpr int kDeadlineMs = 8000;
constexpr int kSimPort = 9;  // the pty's link: not the port the windows pick

// A program of the test's: its output kept, ended with SIGTERM, taken along if the test dies.
class Program {
public:
    ~Program() { stop(); }

    // A program still running from an earlier start is ended first and its output dropped, so
    // output() holds only the current run. Returns whether the process started within 5 s, which
    // says nothing yet about whether it listens; the fixture waits for that separately.
    bool start(const QString& program, const QStringList& arguments)
    {
        stop();
        output_.clear();
        process_ = std::make_unique<QProcess>();
        // Standard error is folded into standard output, so output() has both in one text.
        process_->setProcessChannelMode(QProcess::MergedChannels);
        e2e::DiesWithTheTest(*process_);
        // This runs only while Qt handles the process's events, so output() grows during a
        // qWaitFor and not in straight code between waits.
        QObject::connect(process_.get(), &QProcess::readyRead,
                         [this] { output_ += QString::fromUtf8(process_->readAll()); });
        process_->start(program, arguments);
        return process_->waitForStarted(5000);
    }

    void stop()
    {
        // Makes a second stop harmless: start(), the destructor and TearDown may all call it, with
        // or without a process.
        if (!process_)
            return;
        e2e::EndProcess(*process_);
        // Picks up what was still in the pipe when the process ended; it has to come before the
        // reset, which discards the QProcess and its buffer.
        output_ += QString::fromUtf8(process_->readAll());
        process_.reset();
    }

    const QString& output() const { return output_; }

private:
    std::unique_ptr<QProcess> process_;
    QString output_;
};

// A loopback TCP port nobody listens on now.
int FreeTcpPort()
{
    // Listening on port 0 lets the kernel choose a free port. The probe closes when the function
    // returns, which frees the number for the server started next. 0 means that no port could be
    // had.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// The kernel's sockets on loopback port `port` in TCP state `state` ("0A" listening,
// "01" established, "08" close-wait).
int SocketsIn(int port, const char* state)
{
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    // -1 satisfies neither kind of wait: waitForListener needs more than 0 and connectionGone
    // needs exactly 0.
    if (!tcp.open(QIODevice::ReadOnly))
        return -1;
    // The table writes ports as four upper-case hex digits after the address, so port 8080 is
    // looked for as ":1F90".
    const QString local = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    int count = 0;
    for (const QByteArray& line : tcp.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Field 1 is the local address and field 3 the state. Matching the local side alone counts
        // a loopback connection once, at the server's end, because the client's socket has this
        // port in the remote column. The size check passes over the empty last line.
        if (fields.size() > 3 && fields[1].endsWith(local.toLatin1()) && fields[3] == state)
            ++count;
    }
    return count;
}

QString Ser2net()
{
    // With directories given, only those are searched and not PATH. An empty result makes SetUp
    // skip the ser2net cases.
    return QStandardPaths::findExecutable(QStringLiteral("ser2net"), {"/usr/sbin", "/usr/bin", "/sbin"});
}

// Ser2netTelnetBehindTcp: ser2net speaks Telnet (RFC 2217), but COM3's entry says tcp://.
enum class Server { Ser2netRfc2217, Ser2netRaw, SimRfc2217, SimRaw, Ser2netTelnetBehindTcp };

// One parameter of the suites: the name becomes the end of the test's name, the server decides
// which programs run and which scheme COM3 gets.
struct NetCase {
    const char* name;
    Server server;
};

class NetworkSerial : public ::testing::TestWithParam<NetCase> {
protected:
    // The order matters: settings and COM3's entry are on disk before a window can open, and the
    // TCP port is chosen before both the entry and the servers that use it. A skip or failed
    // assertion here leaves the test body out, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
        settingsPath = SettingsPath(folder.toStdString());
        std::string text = "ComPort=3\r\nFrqPoling=1\r\nWinMode=1\r\n";
        // Gives ten presets, from "pm_0=Tower 0|118.0" to "pm_9=Tower 9|118.9"; the preset click
        // below sends the first.
        for (int i = 0; i < 10; ++i)
            text += "pm_" + std::to_string(i) + "=Tower " + std::to_string(i) + "|118." + std::to_string(i) + "\r\n";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before LoadSettings reads it.
        std::ofstream(settingsPath, std::ios::binary) << text;
        LoadSettings(settingsPath, AppSettings);
        tcpPort = FreeTcpPort();
        ASSERT_NE(tcpPort, 0);
        const bool rfc2217 = server() == Server::Ser2netRfc2217 || server() == Server::SimRfc2217;
        ASSERT_TRUE(WriteNetworkPort(folder, 3,
                                     QStringLiteral("%1://127.0.0.1:%2").arg(rfc2217 ? "rfc2217" : "tcp").arg(tcpPort))
                        .isEmpty());
        if (usesSer2net() && Ser2net().isEmpty())
            GTEST_SKIP() << "ser2net is not installed and could not be (scripts/deps.sh test installs it)";
        ASSERT_TRUE(startServers());
    }

    void TearDown() override
    {
        // The window goes before the servers; otherwise its driver would see the port vanish and
        // begin waiting for it. After a skipped SetUp there is no window and no program, and all
        // three calls do nothing.
        closeWindow();
        ser2net.stop();
        sim.stop();
    }

    Server server() const { return GetParam().server; }
    bool usesSer2net() const
    {
        return server() == Server::Ser2netRfc2217 || server() == Server::Ser2netRaw
            || server() == Server::Ser2netTelnetBehindTcp;
    }
    bool ser2netSpeaksTelnet() const
    {
        return server() == Server::Ser2netRfc2217 || server() == Server::Ser2netTelnetBehindTcp;
    }
    QString ptyPath() const
    {
        // canonicalFilePath follows the COM9 link to the device and is empty while the link or its
        // target does not exist, which is what startServers waits on.
        return QFileInfo(QDir(folder).filePath(QStringLiteral("COM%1").arg(kSimPort))).canonicalFilePath();
    }

    // Builds one of two chains. The simulator either listens on TCP itself, or sits on a
    // pseudo-terminal with ser2net in front of it. In the second case the terminal must exist
    // first, because its real path is written into ser2net's configuration.
    bool startServers()
    {
        const QString simExe = QStringLiteral(VQ_SIM_EXE);
        if (!usesSer2net()) {
            QStringList options{"--tcp", QString::number(tcpPort)};
            if (server() == Server::SimRfc2217)
                options << "--rfc2217";
            return sim.start(simExe, options) && waitForListener();
        }
        if (!sim.start(simExe, {"--dir", folder, "--port", QString::number(kSimPort)}))
            return false;
        if (!QTest::qWaitFor([&] { return !ptyPath().isEmpty(); }, kDeadlineMs))
            return false;
        // The line starts out wrong on purpose: what the panel asks for must arrive.
        const QString accepter = ser2netSpeaksTelnet() ? QStringLiteral("telnet(rfc2217),tcp") : QStringLiteral("tcp");
        QFile yaml(QDir(folder).filePath(QStringLiteral("ser2net.yaml")));
        if (!yaml.open(QIODevice::WriteOnly))
            return false;
        // For the Telnet cases the line begins at 9600e71, so a correct line later can only come
        // from the client's request. Raw TCP cannot carry such a request, so there it begins at
        // 57600n81 already.
        yaml.write(QStringLiteral("connection: &receiver\n"
                                  "  accepter: %1,127.0.0.1,%2\n"
                                  "  connector: serialdev,%3,%4,local\n"
                                  "  options:\n"
                                  "    kickolduser: true\n")
                       .arg(accepter)
                       .arg(tcpPort)
                       .arg(ptyPath(), ser2netSpeaksTelnet() ? "9600e71" : "57600n81")
                       .toUtf8());
        // Closing flushes the text to disk before ser2net reads it.
        yaml.close();
        return startSer2net();
    }

    // Separate from startServers so that the restart test can bring ser2net back with the same
    // configuration, TCP port and terminal. -n keeps it in the foreground, so the process that
    // Program holds and ends is the server itself.
    bool startSer2net()
    {
        return ser2net.start(Ser2net(),
                             {"-n", "-d", "-c", QDir(folder).filePath(QStringLiteral("ser2net.yaml")), "-P",
                              QDir(folder).filePath(QStringLiteral("ser2net.pid"))})
            && waitForListener();
    }

    bool waitForListener()
    {
        // A started process need not be listening yet, and a window opened too early would be
        // refused. Looking in the kernel's table makes no trial connection that the server would
        // count as a client.
        return QTest::qWaitFor([&] { return SocketsIn(tcpPort, "0A") > 0; }, kDeadlineMs);
    }

    // Creates the window with callbacks that record messages instead of showing boxes, which would
    // block the test. notes gets the messages of both callbacks, reasons only the lines that come
    // with the second.
    template <typename Window> void openWindow()
    {
        LinkServices services;
        services.makePort = [f = folder] { return std::make_unique<LocalOrNetworkPort>(f, 2000); };
        services.notify = [this](LinkMessage message) { notes.push_back(LinkMessageText(message)); };
        services.notifyWithLine = [this](LinkMessage message, const QString& line) {
            notes.push_back(LinkMessageText(message));
            reasons.push_back(line);
        };
        services.settleMs = 0;
        auto* w = new Window(store, std::move(services));
        window = w;
        driver = &w->driver();
        w->show();
        // The window is the context object, so these connections end with it and a later window is
        // not counted twice. replies and sent run on from one window to the next.
        QObject::connect(driver, &LinkDriver::replyReceived, w, [this] { ++replies; });
        QObject::connect(driver, &LinkDriver::commandSent, w, [this](const std::string& c) { sent.push_back(c); });
        // The connection is made while the window runs: wait until it stands or fails.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !driver->port().opening(); }, kDeadlineMs));
    }

    void closeWindow()
    {
        if (!window)
            return;
        // A window that deletes itself on close does so when the deferred deletes are sent, and
        // the QPointer is then null, which makes the delete below a no-op. Otherwise that delete
        // destroys it. driver points into the window and must be cleared with it.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete window.data();
        driver = nullptr;
    }

    bool pollsAnswered(int more)
    {
        // The counter is never reset, so the wait is for new replies: with 7 so far and more = 4
        // it ends at 11.
        const int before = replies;
        return QTest::qWaitFor([&] { return replies >= before + more; }, kDeadlineMs);
    }

    bool connectionGone()
    {
        // Close-wait counts as still connected: there the client has closed but the server has not
        // yet let go of its socket.
        return QTest::qWaitFor([&] { return SocketsIn(tcpPort, "01") == 0 && SocketsIn(tcpPort, "08") == 0; },
                               kDeadlineMs);
    }

    // Must stay ahead of store, whose initialiser takes its path; members are initialised in the
    // order they are declared.
    QTemporaryDir dir;
    // The settings store that main would own, fresh for each test.
    SettingsStore store{dir.path().toStdString()};
    Settings& AppSettings = store.settings();
    QString folder;
    std::string settingsPath;
    int tcpPort = 0;
    Program sim;
    Program ser2net;
    QPointer<QMainWindow> window;
    // Belongs to the window and is valid only while that is open.
    LinkDriver* driver = nullptr;
    std::vector<QString> notes;
    std::vector<QString> reasons;
    std::vector<std::string> sent;
    int replies = 0;
};

TEST_P(NetworkSerial, BothWindowsWorkTheReceiverAndCloseTheConnection)
{
    openWindow<FrontPanelWindow>();
    ASSERT_TRUE(driver->port().isOpen()) << (reasons.empty() ? "" : reasons.back().toStdString());
    EXPECT_EQ(driver->port().openedDevice(),
              QStringLiteral("%1://127.0.0.1:%2")
                  .arg(server() == Server::Ser2netRfc2217 || server() == Server::SimRfc2217 ? "rfc2217" : "tcp")
                  .arg(tcpPort)
                  .toStdString());
    ASSERT_TRUE(pollsAnswered(4)) << "the front panel does not poll";
    EXPECT_EQ(SocketsIn(tcpPort, "01"), 1) << "one connection at the server";

    if (server() == Server::Ser2netRfc2217) {
        // ser2net applied what the panel asked for to the pseudo-terminal.
        QProcess stty;
        stty.start(QStringLiteral("stty"), {"-F", ptyPath(), "-a"});
        ASSERT_TRUE(stty.waitForFinished(5000));
        const QString line = QString::fromUtf8(stty.readAllStandardOutput());
        EXPECT_TRUE(line.startsWith(QStringLiteral("speed 57600 baud;"))) << line.toStdString();
        // Compared as whole words, since a plain text search for a flag could also match inside a
        // longer one.
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        for (const char* word : {"cs8", "-parenb", "-cstopb", "-crtscts"})
            EXPECT_TRUE(words.contains(QString::fromLatin1(word))) << word << " not in: " << line.toStdString();
    }
    if (server() == Server::SimRfc2217) {
        for (const char* setting : {"line: baud 57600", "line: data bits 8", "line: parity none", "line: stop bits 1",
                                    "line: flow control none", "line: dtr on", "line: rts on"})
            EXPECT_TRUE(sim.output().contains(QString::fromLatin1(setting))) << setting;
    }

    closeWindow();
    EXPECT_TRUE(connectionGone()) << "the connection outlived the window";

    // The tables window on the same port: it polls too, and a preset goes out as it is.
    openWindow<TablesWindow>();
    ASSERT_TRUE(driver->port().isOpen());
    ASSERT_TRUE(pollsAnswered(3)) << "the tables window does not poll";
    // Taken from the loaded settings, so the check follows slot 0, which button mainPreset1 sends.
    const std::string expected = cmd::SetFrequency(0, AppSettings.slot(0)->frequency());
    auto* preset = window->findChild<QPushButton*>(QStringLiteral("mainPreset1"));
    ASSERT_NE(preset, nullptr);
    preset->click();
    // The simulator prints a received line after "< "; with the newline included, a longer command
    // that merely begins the same does not match.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.output().contains(QString::fromStdString("< " + expected + "\n")); },
                                kDeadlineMs))
        << "the receiver never saw " << expected << "; it saw:\n"
        << sim.output().right(2000).toStdString();
    EXPECT_NE(std::find(sent.begin(), sent.end(), expected), sent.end());
    closeWindow();
    EXPECT_TRUE(connectionGone());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector. The same holds for the other such checks.
    EXPECT_TRUE(notes.empty()) << notes.front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, NetworkSerial,
                         testing::Values(NetCase{"Ser2netRfc2217", Server::Ser2netRfc2217},
                                         NetCase{"Ser2netRaw", Server::Ser2netRaw},
                                         NetCase{"SimulatorRfc2217", Server::SimRfc2217},
                                         NetCase{"SimulatorRaw", Server::SimRaw}),
                         [](const testing::TestParamInfo<NetCase>& info) { return std::string(info.param.name); });

// ser2net stopped and started again while the front panel polls: the port vanishes as a
// pulled cable does, and polling comes back by itself.
class Ser2netRestart : public NetworkSerial {};

TEST_P(Ser2netRestart, PollingResumesByItselfWhenSer2netIsBack)
{
    openWindow<FrontPanelWindow>();
    ASSERT_TRUE(driver->port().isOpen());
    ASSERT_TRUE(pollsAnswered(3));

    ser2net.stop();
    // The driver names the port number it is waiting for, here COM3, and 0 once it waits for none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver->waitingFor() == 3; }, kDeadlineMs));
    EXPECT_FALSE(driver->port().isOpen());
    // A few refused tries leave the port closed.
    int tries = 0;
    QObject::connect(&driver->reconnectTimer(), &QTimer::timeout, driver, [&tries] { ++tries; });
    // Waiting also for opening() to be false keeps the next check from falling in the middle of a
    // try.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tries >= 2 && !driver->port().opening(); }, kDeadlineMs));
    EXPECT_FALSE(driver->port().isOpen());

    // The simulator has kept running, so the terminal path in the configuration still holds.
    ASSERT_TRUE(startSer2net());
    QElapsedTimer back;
    // ser2net is already listening here, so the time measured is the driver's delay and not the
    // server's start.
    back.start();
    ASSERT_TRUE(pollsAnswered(2)) << "polling did not resume";
    EXPECT_LT(back.elapsed(), 2500) << "polling resumed only after " << back.elapsed() << " ms";
    RecordProperty("resumed_after_ms", static_cast<int>(back.elapsed()));
    std::printf("ser2net back: polling resumed after %lld ms\n", static_cast<long long>(back.elapsed()));
    EXPECT_EQ(driver->waitingFor(), 0);
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(3));
    int noPortBoxes = 0;
    for (const QString& note : notes) {
        EXPECT_NE(note, QString::fromUtf8(kPortUnusableMessage));
        // The comparison adds 1 for a match and 0 otherwise.
        noPortBoxes += note == QString::fromUtf8(kNoPortMessage);
    }
    EXPECT_LE(noPortBoxes, 1);
}

// Only cases with ser2net fit, as the test stops and restarts that program.
INSTANTIATE_TEST_SUITE_P(Servers, Ser2netRestart,
                         testing::Values(NetCase{"Ser2netRfc2217", Server::Ser2netRfc2217},
                                         NetCase{"Ser2netRaw", Server::Ser2netRaw}),
                         [](const testing::TestParamInfo<NetCase>& info) { return std::string(info.param.name); });

// tcp:// written where ser2net speaks Telnet: the caption and the line log say to write
// rfc2217:// instead, and meanwhile the front panel works the receiver, its line set up.
class Ser2netTelnetBehindTcp : public NetworkSerial {};

TEST_P(Ser2netTelnetBehindTcp, TheCaptionSaysToUseRfc2217AndTheReceiverAnswers)
{
    openWindow<FrontPanelWindow>();
    ASSERT_TRUE(driver->port().isOpen()) << (reasons.empty() ? "" : reasons.back().toStdString());
    ASSERT_TRUE(pollsAnswered(3)) << "the front panel does not poll";
    const QString at = QStringLiteral("127.0.0.1:%1").arg(tcpPort);
    const QString notice = QStringLiteral("COM3 (tcp://%1): the server speaks Telnet; use rfc2217://%1").arg(at);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" — ") + notice)) << window->windowTitle().toStdString();
    const LineLog& log = *driver->services().lineLog;
    // Counts matching entries rather than stopping at the first, because the notice must be logged
    // once and not again with the polls that follow.
    int told = 0;
    for (std::size_t i = 0; i < log.size(); ++i)
        told += log.at(i).kind == LineKind::PortNotice && log.at(i).text == notice.toStdString();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(notes.empty()) << notes.front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, Ser2netTelnetBehindTcp,
                         testing::Values(NetCase{"Ser2netTelnet", Server::Ser2netTelnetBehindTcp}),
                         [](const testing::TestParamInfo<NetCase>& info) { return std::string(info.param.name); });

// Where the server is not there at all, or the name is no host: the box, with the reason.
TEST(NetworkSerialFailure, AnOpenThatFailsSaysWhereAndWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SettingsStore store(dir.path().toStdString());
    std::ofstream(store.path(), std::ios::binary) << "ComPort=3\r\nFrqPoling=1\r\nWinMode=1\r\n";
    store.load();
    // Nothing is started on this port, so the connection is refused at once instead of running
    // into a timeout.
    const int port = FreeTcpPort();
    ASSERT_TRUE(WriteNetworkPort(dir.path(), 3, QStringLiteral("rfc2217://127.0.0.1:%1").arg(port)).isEmpty());
    std::vector<QString> notes, reasons;
    LinkServices services;
    services.makePort = [f = dir.path()] { return std::make_unique<LocalOrNetworkPort>(f, 2000); };
    services.notify = [&](LinkMessage message) { notes.push_back(LinkMessageText(message)); };
    services.notifyWithLine = [&](LinkMessage message, const QString& line) {
        notes.push_back(LinkMessageText(message));
        reasons.push_back(line);
    };
    services.settleMs = 0;
    // Declared after notes and reasons, so it is destroyed before them; the callbacks it holds
    // refer to both.
    auto form = std::make_unique<FrontPanelWindow>(store, std::move(services));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notes.empty(); }, kDeadlineMs));
    ASSERT_EQ(notes, std::vector<QString>{QString::fromUtf8(kPortUnusableMessage)});
    // One message with one reason: a failed open must not be reported twice.
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0],
              QStringLiteral("COM3 (rfc2217://127.0.0.1:%1): 127.0.0.1 refused TCP port %1; is the serial "
                             "server running there, on that port?")
                  .arg(port));
    EXPECT_FALSE(form->driver().port().isOpen());
}

}  // namespace
