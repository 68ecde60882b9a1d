// SPDX-License-Identifier: GPL-3.0-or-later
// The cable pulled and put back: both panel windows against the real vqr30-sim program,
// which hangs up or is killed and is started again on the same COMn link. The window opens
// the port again by itself, with no input, whether or not a message box is up, and a
// network client asking all along is answered at once while the receiver is away and
// served again when it is back; a pick of another port while it waits wins, and so does
// a switch to the other window meanwhile.
#include "AppSettings.h"
#include "FrontPanelWindow.h"
#include "LinkMessages.h"
#include "RigLinkBackend.h"
#include "RigctlServer.h"
#include "SerialPort.h"
#include "SettingsStore.h"
#include "SimProcess.h"
#include "TablesWindow.h"
#include "WindowSwitcher.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace e2e {
namespace {

constexpr int kDeadlineMs = 8000;

class Reconnect : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The settings store that main would own, fresh for each test.
    SettingsStore store{dir.path().toStdString()};
    Settings& AppSettings = store.settings();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settingsPath = SettingsPath(dir.path().toStdString());
        std::ofstream(settingsPath, std::ios::binary) << "ComPort=3\r\nFrqPoling=1\r\nWinMode=1\r\n";
        LoadSettings(settingsPath, AppSettings);
    }

    void TearDown() override
    {
        for (QPointer<QMainWindow> w : {QPointer<QMainWindow>(form), window}) {
            if (!w)
                continue;
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete w.data();
        }
        sims.clear();
    }

    bool startSimulator(int port, const QStringList& options = {})
    {
        auto& sim = sims[port];
        if (!sim)
            sim = std::make_unique<SimProcess>(dir.path(), port);
        return sim->start(options);
    }

    void openWindow()
    {
        LinkServices services;
        services.makePort = [folder = dir.path()] { return std::make_unique<SerialPort>(folder); };
        services.notify = [this](LinkMessage message) { notes.push_back(LinkMessageText(message)); };
        services.settleMs = 0;
        form = new FrontPanelWindow(store, std::move(services));
        form->show();
        QObject::connect(&form->driver(), &LinkDriver::replyReceived, form, [this] { ++replies; });
    }

    // The cable is pulled: the simulator hangs up after a few answers and leaves.
    void pullTheCable()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sims[3]->running(); }, kDeadlineMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->driver().port().isOpen(); }, kDeadlineMs));
        EXPECT_EQ(form->driver().waitingFor(), 3);
        EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("waiting"))) << form->windowTitle().toStdString();
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("mainFrequency"))->text(), QStringLiteral("."));
    }

    // The driver has tried twice to open the port of the receiver that went away.
    bool triedTwice(LinkDriver& driver)
    {
        int tries = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&driver.reconnectTimer(), &QTimer::timeout, [&tries] { ++tries; });
        const bool tried = QTest::qWaitFor([&] { return tries >= 2; }, kDeadlineMs);
        QObject::disconnect(counting);
        return tried;
    }

    // The receiver comes back on the same link: the window polls again within 3 s, no input.
    void expectPollsResumeWhenTheReceiverIsBack()
    {
        ASSERT_TRUE(startSimulator(3));
        const int before = replies;
        QElapsedTimer back;
        back.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return replies >= before + 2; }, kDeadlineMs)) << "polling did not resume";
        EXPECT_LT(back.elapsed(), 3000) << "polling resumed only after " << back.elapsed() << " ms";
    }

    std::string settingsPath;
    std::map<int, std::unique_ptr<SimProcess>> sims;
    QPointer<FrontPanelWindow> form;
    QPointer<QMainWindow> window;  // a window with the program's own message boxes
    std::vector<QString> notes;
    int replies = 0;
};

TEST_F(Reconnect, PortOpensAgainByItselfWhenTheReceiverComesBack)
{
    ASSERT_TRUE(startSimulator(3, {"--hangup-after", "4"}));
    openWindow();
    ASSERT_TRUE(form->driver().port().isOpen());
    pullTheCable();

    // Two tries without the receiver, then it is back on the same link.
    ASSERT_TRUE(triedTwice(form->driver()));
    EXPECT_FALSE(form->driver().port().isOpen());
    expectPollsResumeWhenTheReceiverIsBack();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(form->driver().port().isOpen());
    EXPECT_EQ(form->driver().waitingFor(), 0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("VQ-R30"));
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(3));
    EXPECT_TRUE(notes.empty()) << "the polls asked for a port while the receiver was away";
}

TEST_F(Reconnect, APickOfAnotherPortDuringTheWaitWins)
{
    ASSERT_TRUE(startSimulator(3, {"--hangup-after", "4"}));
    ASSERT_TRUE(startSimulator(4));
    openWindow();
    pullTheCable();

    form->driver().pickPort(4);
    ASSERT_TRUE(form->driver().port().isOpen());
    EXPECT_EQ(form->driver().waitingFor(), 0);
    EXPECT_EQ(form->driver().port().address().number, 4);

    // The first receiver comes back: the window stays with the port the user picked, and
    // the receiver there answers five more polls meanwhile.
    ASSERT_TRUE(startSimulator(3));
    const int before = replies;
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies >= before + 5; }, kDeadlineMs));
    EXPECT_EQ(form->driver().port().address().number, 4);
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(4));
    EXPECT_TRUE(form->driver().port().isOpen());
}

// The windows with the program's own message boxes, which really block. The simulator is
// killed, comes back two seconds later, and nobody touches anything (or the user pressed
// a key meanwhile, whose box is then open when the receiver returns).
struct BoxCase {
    const char* name;
    int mode;             // 1 front panel, 4 tables
    bool press;           // a key pressed while the receiver is away
    bool client = false;  // a network client sets the frequency four times a second
};

// A client of the network control that asks again as soon as it has its answer, or a
// quarter second later, and notes when each answer came.
class AskingClient {
public:
    AskingClient(quint16 port, QElapsedTimer& clock) : clock_(clock)
    {
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
            while (socket_.canReadLine()) {
                const QByteArray line = socket_.readLine().trimmed();
                answers.push_back({askedAt_, clock_.elapsed(), line});
                asking_ = false;
            }
        });
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (asking_ || socket_.state() != QAbstractSocket::ConnectedState)
                return;
            asking_ = true;
            askedAt_ = clock_.elapsed();
            socket_.write("F 145600000\n");
        });
        socket_.connectToHost(QHostAddress::LocalHost, port);
        timer_.start(250);
    }

    struct Answer {
        qint64 asked, came;
        QByteArray line;
    };
    std::vector<Answer> answers;

private:
    QElapsedTimer& clock_;
    QTcpSocket socket_;
    QTimer timer_;
    bool asking_ = false;
    qint64 askedAt_ = 0;
};

class ReconnectUnderBoxes : public Reconnect, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(ReconnectUnderBoxes, PollsResumeWithinThreeSecondsWithNoInput)
{
    ASSERT_TRUE(startSimulator(3));
    LinkServices services;
    services.makePort = [folder = dir.path()] { return std::make_unique<SerialPort>(folder); };
    services.settleMs = 0;
    LinkDriver* driver = nullptr;
    if (GetParam().mode == 1) {
        auto* w = new FrontPanelWindow(store, std::move(services));
        driver = &w->driver();
        window = w;
    } else {
        auto* w = new TablesWindow(store, std::move(services));
        driver = &w->driver();
        window = w;
    }
    window->show();
    QObject::connect(driver, &LinkDriver::replyReceived, window, [this] { ++replies; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies >= 4; }, kDeadlineMs));

    // From here on the test only watches: a box may hold every loop below it, so all that
    // happens runs from timers. A box still up long after the receiver came back is closed
    // by the watch (the test has failed by then) so that the test ends.
    QElapsedTimer clock;
    clock.start();
    RigLinkBackend backend;
    RigctlServer server(backend);
    std::unique_ptr<AskingClient> client;
    if (GetParam().client) {
        backend.attach(driver);
        ASSERT_FALSE(server.start(QStringLiteral("127.0.0.1"), 0));
        client = std::make_unique<AskingClient>(server.port(), clock);
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->answers.size() >= 2; }, kDeadlineMs));
    }
    qint64 backAt = -1, resumedAt = -1;
    int repliesWhenBack = 0;
    bool boxSeen = false, boxForced = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        boxSeen = true;
        if (backAt >= 0 && clock.elapsed() - backAt > 6000) {
            boxForced = true;
            modal->hide();
        }
    });
    watch.start(50);
    QObject::connect(driver, &LinkDriver::replyReceived, window, [&] {
        if (backAt >= 0 && resumedAt < 0 && replies >= repliesWhenBack + 2)
            resumedAt = clock.elapsed();
    });
    QObject::connect(driver, &LinkDriver::portVanished, window, [&] {
        if (GetParam().press)
            QTimer::singleShot(300, window, [driver] { driver->addCommand("VA~KEY5"); });
        QTimer::singleShot(2000, window, [&] {
            if (startSimulator(3)) {
                repliesWhenBack = replies;
                backAt = clock.elapsed();
            }
        });
    });
    // Outlives the block below: the connection stays until the window goes.
    bool pulled = false;
    if (GetParam().client) {
        // Pulled while the client's set is on the wire: its answer is not coming.
        QObject::connect(driver, &LinkDriver::commandSent, window, [&](const std::string& command) {
            if (!pulled && command.rfind("VA~FW", 0) == 0) {
                pulled = true;
                sims[3]->kill();
            }
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return pulled; }, kDeadlineMs));
    } else {
        sims[3]->kill();
    }

    ASSERT_TRUE(QTest::qWaitFor([&] { return resumedAt >= 0; }, 20000)) << "polling did not resume";
    EXPECT_LT(resumedAt - backAt, 3000) << "polling resumed only " << resumedAt - backAt << " ms after the receiver";
    EXPECT_FALSE(boxForced) << "a box held the link until it was closed";
    EXPECT_EQ(boxSeen, GetParam().press) << "the no-port box comes for a press, never for a poll";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(driver->port().isOpen());
    EXPECT_EQ(driver->waitingFor(), 0);
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(3));

    if (!client)
        return;
    // Once served again, the client's sets go through.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !client->answers.empty() && client->answers.back().asked > resumedAt
                && client->answers.back().line == "RPRT 0";
        },
        kDeadlineMs))
        << "the client is not served again";
    bool refusedWhileAway = false;
    qint64 firstServed = -1;
    for (const auto& a : client->answers) {
        EXPECT_LT(a.came - a.asked, 1500) << "an answer took " << a.came - a.asked << " ms: " << a.line.constData();
        refusedWhileAway = refusedWhileAway || (a.asked < backAt && a.line == "RPRT -5");
        if (firstServed < 0 && a.asked > backAt && a.line == "RPRT 0")
            firstServed = a.came;
    }
    EXPECT_TRUE(refusedWhileAway) << "the client was not told the receiver was away";
    EXPECT_LT(firstServed - backAt, 3000)
        << "the client was served again only " << firstServed - backAt << " ms after the receiver";
}

INSTANTIATE_TEST_SUITE_P(Windows, ReconnectUnderBoxes,
                         ::testing::Values(BoxCase{"FrontPanel", 1, false}, BoxCase{"Tables", 4, false},
                                           BoxCase{"FrontPanelWithTheBoxOfAPress", 1, true},
                                           BoxCase{"TablesWithTheBoxOfAPress", 4, true},
                                           BoxCase{"FrontPanelWithANetworkClientAsking", 1, false, true},
                                           BoxCase{"TablesWithTheBoxOfAPressAndANetworkClientAsking", 4, true, true}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// The user switches to the other window while the receiver is away: the new window waits
// for it as the old one did, with no box and the port kept, and polls as soon as it is back.
struct SwitchCase {
    const char* name;
    int from;  // 1 front panel, 2 tables
};

class ReconnectAcrossASwitch : public Reconnect, public ::testing::WithParamInterface<SwitchCase> {};

LinkDriver* DriverOf(QMainWindow* w)
{
    if (auto* panel = qobject_cast<FrontPanelWindow*>(w))
        return &panel->driver();
    if (auto* tables = qobject_cast<TablesWindow*>(w))
        return &tables->driver();
    return nullptr;
}

TEST_P(ReconnectAcrossASwitch, PollsResumeWithinThreeSecondsWithNoInput)
{
    ASSERT_TRUE(startSimulator(3));
    LinkServices services;
    services.makePort = [folder = dir.path()] { return std::make_unique<SerialPort>(folder); };
    services.settleMs = 0;
    WindowSwitcher switcher(store, services);
    switcher.switchTo(GetParam().from);
    window = switcher.current();
    LinkDriver* driver = DriverOf(window);
    ASSERT_NE(driver, nullptr);
    QObject::connect(driver, &LinkDriver::replyReceived, window, [this] { ++replies; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies >= 4; }, kDeadlineMs));

    // Any box is recorded and closed at once, so that a wrong one cannot hold the test.
    bool boxSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            boxSeen = true;
            modal->hide();
        }
    });
    watch.start(50);

    sims[3]->kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver->waitingFor() == 3; }, kDeadlineMs));
    const QPointer<QMainWindow> first = window;
    first->findChild<QAction*>(GetParam().from == 1 ? QStringLiteral("Tables") : QStringLiteral("FrontPanel"))
        ->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull() && switcher.current(); }, kDeadlineMs));
    window = switcher.current();
    driver = DriverOf(window);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->waitingFor(), 3);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("waiting"))) << window->windowTitle().toStdString();
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(3));
    QObject::connect(driver, &LinkDriver::replyReceived, window, [this] { ++replies; });

    ASSERT_TRUE(triedTwice(*driver)) << "the receiver stays away, and no box comes";
    expectPollsResumeWhenTheReceiverIsBack();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(boxSeen) << "a box came for a receiver that was only unplugged";
    EXPECT_TRUE(driver->port().isOpen());
    EXPECT_EQ(driver->waitingFor(), 0);
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(3));
}

INSTANTIATE_TEST_SUITE_P(Windows, ReconnectAcrossASwitch,
                         ::testing::Values(SwitchCase{"FrontPanelToTables", 1}, SwitchCase{"TablesToFrontPanel", 2}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
