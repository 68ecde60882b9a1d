// SPDX-License-Identifier: GPL-3.0-or-later
// The per-window link driver against a fake port and a fake clock: openPort, the port
// pick and what it announces, the load step and a vanished device.
#include "LinkDriver.h"
#include "AppSettings.h"
#include "FakePortServices.h"
#include "PanelWindow.h"
#include "PortStatusCaption.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class LinkDriverTest : public ::testing::Test {
protected:
    // The settings store that main would own, fresh for each test.
    Settings AppSettings;

    void make(LinkProfile profile = LinkProfile::FrontPanel())
    {
        LinkServices s = FakePortServices(port, clock);
        s.notify = [this](LinkMessage message) { notes.push_back(message); };
        // A box stays open until the test or the driver closes it, when the test says so.
        s.afterMessage = [this](std::function<void()> then) {
            if (boxesStayOpen)
                whenBoxCloses.push_back(std::move(then));
            else
                then();
        };
        s.dismiss = [this] {
            ++dismissals;
            closeBox();
        };
        s.settleMs = settleMs;
        s.stillWaitingFor = handedOverWait;
        driver = std::make_unique<LinkDriver>(std::move(profile), WithSettings(AppSettings, s));
        QObject::connect(driver.get(), &LinkDriver::portChoiceChanged, [this](int n) { choice = n; });
        QObject::connect(driver.get(), &LinkDriver::linkReset, [this] {
            ++resets;
            portOpenAtReset = port->opened;
        });
    }

    // The port menu entry that the last announced pick checks, as the menus do.
    std::vector<int> marks() const
    {
        if (choice >= 1 && choice <= 16)
            return {choice};
        return {};
    }

    bool timersActive() { return driver->tickTimer().isActive() && driver->pollTimer().isActive(); }
    bool timersStopped() { return !driver->tickTimer().isActive() && !driver->pollTimer().isActive(); }

    // What the window's timers would do, without waiting for them.
    void fireTick() { QMetaObject::invokeMethod(&driver->tickTimer(), "timeout"); }
    void firePoll() { QMetaObject::invokeMethod(&driver->pollTimer(), "timeout"); }
    void fireReconnect() { QMetaObject::invokeMethod(&driver->reconnectTimer(), "timeout"); }
    void fireSettle() { QMetaObject::invokeMethod(&driver->settleTimer(), "timeout"); }

    // The user presses OK on the open box.
    void closeBox()
    {
        auto steps = std::move(whenBoxCloses);
        whenBoxCloses.clear();
        for (auto& step : steps)
            step();
    }

    // Link ticks with a receiver that echoes and answers "OK" to each line written.
    void runLink(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            const std::size_t before = port->lines().size();
            fireTick();
            if (port->lines().size() > before)
                port->answer(port->lines().back(), "OK");
        }
    }

    int choice = 0;
    int handedOverWait = 0;  // the port the window before this one was waiting for
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    FakeSerialPort* port = nullptr;
    std::unique_ptr<LinkDriver> driver;
    std::vector<LinkMessage> notes;
    bool boxesStayOpen = false;
    std::vector<std::function<void()>> whenBoxCloses;
    int settleMs = 0;
    int dismissals = 0;
    int resets = 0;
    bool portOpenAtReset = false;
};

constexpr LinkMessage kUnusable = LinkMessage::PortUnusable;
constexpr LinkMessage kNoPort = LinkMessage::NoPort;

TEST_F(LinkDriverTest, TimersStayIdleUntilAPortOpens)
{
    make();
    EXPECT_TRUE(timersStopped());
    EXPECT_EQ(port->openCount, 0);
    EXPECT_TRUE(marks().empty());
}

struct KindCase {
    const char* name;
    LinkProfile (*profile)();
    int tickMs;
};

class OpenPortKinds : public LinkDriverTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(OpenPortKinds, SuccessConfiguresPortStartsTimersAndStoresNumber)
{
    make(GetParam().profile());
    driver->pickPort(3);

    EXPECT_EQ(port->number, 3);
    EXPECT_EQ(port->line, ParseLineSettings("57600,N,8,1"));
    EXPECT_TRUE(port->dtr);
    EXPECT_TRUE(port->rts);
    EXPECT_TRUE(port->opened);
    EXPECT_EQ(marks(), std::vector<int>{3});
    ASSERT_TRUE(timersActive());
    EXPECT_EQ(driver->tickTimer().interval(), GetParam().tickMs);
    EXPECT_EQ(driver->pollTimer().interval(), 500);
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(3));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(resets, 0);  // nothing was open: no reset, no close
    EXPECT_EQ(port->closeCount, 0);
}

TEST_P(OpenPortKinds, ReopenDropsQueueRestartsPollsAndKeepsReceivedText)
{
    make(GetParam().profile());
    driver->pickPort(3);
    auto& link = driver->engine().link();
    driver->addCommand("VA~KEY5");
    driver->addCommand("VA~KEY6");
    firePoll();
    firePoll();
    link.rxBuffer = "VA~FR";
    link.pendingCommand = "VA~FR0";
    link.linkState = LinkState::AwaitingReply;
    link.nextCommand = "VA~FR1";
    clock->advance(5);

    driver->pickPort(4);

    EXPECT_EQ(driver->engine().queuedCount(), 0);
    EXPECT_EQ(link.queueRead, 0);
    EXPECT_EQ(link.queueWrite, 0);
    EXPECT_TRUE(link.nextCommand.empty());
    EXPECT_EQ(link.linkState, LinkState::Idle);
    EXPECT_EQ(link.pollStep, GetParam().profile().firstStep);
    EXPECT_DOUBLE_EQ(link.sentAt, clock->t);
    EXPECT_EQ(link.rxBuffer, "VA~FR");
    EXPECT_EQ(link.pendingCommand, "VA~FR0");
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(portOpenAtReset);  // the window is reset before the port closes
    EXPECT_EQ(port->closeCount, 1);
    EXPECT_EQ(port->openCount, 2);
    EXPECT_EQ(port->number, 4);
    EXPECT_EQ(marks(), std::vector<int>{4});
    EXPECT_TRUE(timersActive());
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(4));
}

INSTANTIATE_TEST_SUITE_P(Windows, OpenPortKinds,
                         ::testing::Values(KindCase{"FrontPanel", LinkProfile::FrontPanel, 200},
                                           KindCase{"Tables", LinkProfile::Tables, 50}),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(LinkDriverTest, FailedOpenTellsUserForgetsPortAndLeavesTimersAlone)
{
    make();
    port->openFails = true;
    AppSettings.comPort = PortChoice::Port(3);
    driver->loadPort();

    EXPECT_EQ(notes, std::vector<LinkMessage>{kUnusable});
    EXPECT_EQ(*AppSettings.comPort, PortChoice::None());
    EXPECT_TRUE(marks().empty());
    EXPECT_TRUE(timersStopped());
    EXPECT_EQ(port->openCount, 1);  // pickPort(0) opens nothing more
}

// A window that replaces one waiting for a vanished device: only that port, while still
// away, is waited for instead of being called unusable and forgotten.
struct HandOverCase {
    const char* name;
    int waitedFor;     // by the window before
    bool deviceAway;   // when the new window loads
    bool unusableBox;  // and then ComPort forgotten
    int waitingFor;    // by the new window
};

class LoadAfterAWait : public LinkDriverTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(LoadAfterAWait, WaitsOnlyForTheVanishedPort)
{
    const HandOverCase& c = GetParam();
    handedOverWait = c.waitedFor;
    make();
    port->openFails = c.deviceAway;
    AppSettings.comPort = PortChoice::Port(3);
    driver->loadPort();

    EXPECT_EQ(notes, c.unusableBox ? std::vector<LinkMessage>{kUnusable} : std::vector<LinkMessage>{});
    EXPECT_EQ(AppSettings.comPort.text(), c.unusableBox ? "" : "3");
    EXPECT_EQ(marks(), c.unusableBox ? std::vector<int>{} : std::vector<int>{3});
    EXPECT_EQ(driver->waitingFor(), c.waitingFor);
    EXPECT_EQ(driver->reconnectTimer().isActive(), c.waitingFor != 0);
    EXPECT_EQ(port->opened, !c.deviceAway);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadAfterAWait,
                         ::testing::Values(HandOverCase{"ThatPortStillAway", 3, true, false, 3},
                                           HandOverCase{"ThatPortBackAlready", 3, false, false, 0},
                                           HandOverCase{"AnotherPortWasWaitedFor", 4, true, true, 0},
                                           HandOverCase{"NothingWasWaitedFor", 0, true, true, 0}),
                         [](const ::testing::TestParamInfo<HandOverCase>& info) {
                             return std::string(info.param.name);
                         });

// The handed-over wait behaves as one after a pull in the same window: quiet polls, one box
// for a press, and the link back by itself when the device is.
TEST_F(LinkDriverTest, HandedOverWaitResumesWhenTheDeviceComesBack)
{
    handedOverWait = 3;
    make();
    port->openFails = true;
    AppSettings.comPort = PortChoice::Port(3);
    driver->loadPort();
    for (int i = 0; i < 10; ++i) {
        firePoll();
        fireTick();
    }
    EXPECT_TRUE(notes.empty());
    driver->addCommand("VA~KEY5");
    fireTick();
    fireTick();
    EXPECT_EQ(notes, std::vector<LinkMessage>{kNoPort});

    fireReconnect();
    EXPECT_EQ(driver->waitingFor(), 3);
    port->openFails = false;
    fireReconnect();
    EXPECT_EQ(driver->waitingFor(), 0);
    EXPECT_TRUE(timersActive());
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(3));
    firePoll();
    fireTick();
    EXPECT_EQ(port->lines(), std::vector<std::string>{"VA~FR0"}) << "the press made while away went out";
}

TEST_F(LinkDriverTest, FailedReopenLeavesTimersStopped)
{
    make();
    driver->pickPort(3);
    driver->addCommand("VA~KEY1");
    port->openFails = true;
    driver->pickPort(5);

    EXPECT_EQ(notes, std::vector<LinkMessage>{kUnusable});
    EXPECT_EQ(*AppSettings.comPort, PortChoice::None());
    EXPECT_TRUE(marks().empty());
    EXPECT_TRUE(timersStopped());
    EXPECT_EQ(driver->engine().queuedCount(), 0);
    EXPECT_FALSE(port->opened);
}

TEST_F(LinkDriverTest, CheckMarkFollowsThePick)
{
    make();
    driver->pickPort(16);
    EXPECT_EQ(marks(), std::vector<int>{16});
    driver->pickPort(1);
    EXPECT_EQ(marks(), std::vector<int>{1});
    driver->pickPort(0);
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(port->openCount, 2);
}

TEST_F(LinkDriverTest, LatestPickDuringTheSettlingPauseWins)
{
    settleMs = 40;
    make();
    driver->pickPort(3);
    driver->pickPort(4);
    // A pick that comes while port 3 is being left.
    ASSERT_TRUE(driver->settleTimer().isActive());
    driver->pickPort(7);
    EXPECT_FALSE(driver->settleTimer().isActive());

    EXPECT_EQ(port->number, 7);
    EXPECT_TRUE(port->opened);
    EXPECT_EQ(port->openCount, 2);
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(7));
    EXPECT_EQ(marks(), std::vector<int>{7});
    EXPECT_TRUE(timersActive());
}

// The pause before a port opens again: the port stays closed until it ends, and the
// window's close steps give the reopen up.
TEST_F(LinkDriverTest, TheReopenWaitsForThePauseAndCloseStepsGiveItUp)
{
    settleMs = 40;
    make();
    driver->pickPort(3);
    driver->pickPort(4);
    EXPECT_EQ(driver->settleTimer().interval(), 40);
    EXPECT_TRUE(driver->settleTimer().isActive());
    EXPECT_FALSE(port->opened);
    EXPECT_EQ(port->openCount, 1);
    EXPECT_EQ(marks(), std::vector<int>{4});
    EXPECT_TRUE(timersStopped());
    fireSettle();
    EXPECT_TRUE(port->opened);
    EXPECT_EQ(port->number, 4);
    EXPECT_TRUE(timersActive());

    driver->pickPort(5);
    driver->shutdown();
    EXPECT_FALSE(driver->settleTimer().isActive());
    EXPECT_FALSE(port->opened);
    EXPECT_EQ(port->openCount, 2);
}

// A port that takes its time to open (a network connection): the link starts once it
// stands, a pick made meanwhile gives it up, a failure raises the unusable box, and the
// pick's mark goes once that box is closed.
TEST_F(LinkDriverTest, APortThatOpensSlowlyStartsTheLinkOnceItStands)
{
    boxesStayOpen = true;
    make();
    port->slowOpen = true;
    driver->pickPort(3);
    EXPECT_TRUE(port->opening());
    EXPECT_TRUE(timersStopped());
    EXPECT_EQ(marks(), std::vector<int>{3});
    port->finishOpen();
    EXPECT_TRUE(timersActive());
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(3));

    port->openFails = true;
    driver->pickPort(4);
    driver->pickPort(5);
    EXPECT_EQ(port->number, 5);
    EXPECT_TRUE(port->opening());
    port->finishOpen();
    EXPECT_EQ(notes, std::vector<LinkMessage>{kUnusable});
    EXPECT_EQ(*AppSettings.comPort, PortChoice::None());
    EXPECT_EQ(marks(), std::vector<int>{5}) << "the mark stays while the box is up";
    closeBox();
    EXPECT_TRUE(marks().empty());
    EXPECT_TRUE(timersStopped());

    driver->pickPort(6);
    ASSERT_TRUE(port->opening());
    driver->shutdown();
    EXPECT_FALSE(port->opening());
}

struct LoadCase {
    const char* comPort;
    int opened;  // port number opened, 0: none
    int marked;  // menu entry marked, 0: none
};

class LoadPortCases : public LinkDriverTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadPortCases, RoundsHalvesToEven)
{
    make();
    AppSettings.comPort = SettingsValue<PortChoice>::FromText(GetParam().comPort);
    driver->loadPort();
    if (GetParam().opened == 0) {
        EXPECT_EQ(port->openCount, 0);
        EXPECT_TRUE(timersStopped());
    } else {
        EXPECT_EQ(port->openCount, 1);
        EXPECT_EQ(port->number, GetParam().opened);
        EXPECT_EQ(AppSettings.comPort.text(), std::to_string(GetParam().opened));
    }
    EXPECT_EQ(marks(), GetParam().marked ? std::vector<int>{GetParam().marked} : std::vector<int>{});
    EXPECT_TRUE(notes.empty());
}

INSTANTIATE_TEST_SUITE_P(ComPortValues, LoadPortCases,
                         ::testing::Values(LoadCase{"", 0, 0}, LoadCase{"0", 0, 0}, LoadCase{"-2", 0, 0},
                                           LoadCase{"abc", 0, 0}, LoadCase{"3", 3, 3}, LoadCase{" 3x", 3, 3},
                                           LoadCase{"2.5", 2, 2}, LoadCase{"3.5", 4, 4}, LoadCase{"0.5", 0, 0},
                                           LoadCase{"17", 17, 0}, LoadCase{"99999999999", 2147483647, 0}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             return vq::test::Spelled(info.param.comPort);
                         });

TEST_F(LinkDriverTest, TimersDriveTheEngine)
{
    make();
    driver->pickPort(3);
    firePoll();  // poll: "VA~FR0" waits in nextCommand
    fireTick();  // tick: written
    ASSERT_EQ(port->lines(), std::vector<std::string>{"VA~FR0"});

    std::vector<std::string> replies;
    QObject::connect(driver.get(), &LinkDriver::replyReceived,
                     [&](const std::string& c, const std::string& r) { replies.push_back(c + "=" + r); });
    port->answer("VA~FR0", "145.500000");
    fireTick();
    EXPECT_EQ(replies, std::vector<std::string>{"VA~FR0=145.500000"});
}

TEST_F(LinkDriverTest, VanishedDeviceResetsLinkAndNextSendAsksForAPort)
{
    make();
    driver->pickPort(3);
    driver->addCommand("VA~KEY5");
    driver->engine().link().linkState = LinkState::AwaitingEcho;

    port->vanish();

    EXPECT_EQ(resets, 1);
    EXPECT_EQ(driver->engine().queuedCount(), 0);
    EXPECT_EQ(driver->engine().link().linkState, LinkState::Idle);
    EXPECT_TRUE(timersActive());
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(3));
    EXPECT_EQ(marks(), std::vector<int>{3});

    driver->addCommand("VA~KEY6");
    fireTick();  // into nextCommand
    fireTick();  // "sent" with no port
    EXPECT_EQ(notes, std::vector<LinkMessage>{kNoPort});
    EXPECT_TRUE(port->written.empty());

    // Picking the port again opens it at once: nothing to close, no pause, no reset.
    const int closes = port->closeCount;
    driver->pickPort(3);
    EXPECT_TRUE(port->opened);
    EXPECT_EQ(port->closeCount, closes);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(notes.size(), 1u);

    // The command lost to the missing port is not waited for: the next one goes out.
    driver->addCommand("VA~KEY7");
    fireTick();
    fireTick();
    EXPECT_EQ(port->lines(), std::vector<std::string>{"VA~KEY7"});
}

// Presses made while no port was open: those meant for a receiver whose cable was pulled
// must not retune it when a port is picked later; those made before any port was open
// (or after a pick that failed) go out once one is.
struct QueuedCase {
    const char* name;
    void (*before)(LinkDriver& driver, FakeSerialPort& port);
    std::vector<std::string> sent;
};

class QueuedWithoutAPort : public LinkDriverTest, public ::testing::WithParamInterface<QueuedCase> {};

TEST_P(QueuedWithoutAPort, GoOutOnceAPortIsPickedUnlessTheirPortVanished)
{
    make();
    GetParam().before(*driver, *port);
    port->openFails = false;
    driver->addCommand("VA~KEY1");
    fireTick();  // into nextCommand, where a port is chosen
    driver->addCommand("VA~KEY2");
    driver->addCommand("VA~KEY3");

    driver->pickPort(3);
    ASSERT_TRUE(port->opened);
    driver->addCommand("VA~KEY9");
    runLink(12);
    EXPECT_EQ(port->lines(), GetParam().sent);
}

const std::vector<std::string> kAllFour{"VA~KEY1", "VA~KEY2", "VA~KEY3", "VA~KEY9"};

INSTANTIATE_TEST_SUITE_P(Cases, QueuedWithoutAPort,
                         ::testing::Values(QueuedCase{"BeforeAnyPortWasOpen", [](LinkDriver&, FakeSerialPort&) {},
                                                      kAllFour},
                                           QueuedCase{"AfterAPickThatFailed",
                                                      [](LinkDriver& driver, FakeSerialPort& port) {
                                                          port.openFails = true;
                                                          driver.pickPort(4);
                                                      },
                                                      kAllFour},
                                           QueuedCase{"WhileAVanishedPortWasWaitedFor",
                                                      [](LinkDriver& driver, FakeSerialPort& port) {
                                                          driver.pickPort(3);
                                                          port.vanish();
                                                      },
                                                      {"VA~KEY9"}},
                                           QueuedCase{"AfterAFailedPickOnceThePortHadVanished",
                                                      [](LinkDriver& driver, FakeSerialPort& port) {
                                                          driver.pickPort(3);
                                                          port.vanish();
                                                          driver.addCommand("VA~KEY0");  // dropped by the pick
                                                          port.openFails = true;
                                                          driver.pickPort(4);
                                                      },
                                                      kAllFour}),
                         [](const ::testing::TestParamInfo<QueuedCase>& info) { return std::string(info.param.name); });

// While the driver waits for a vanished device, the polls do not ask for a port: only the
// user's own press does, once.
TEST_F(LinkDriverTest, WhileWaitingPollsRaiseNoBoxAndAPressRaisesItOnce)
{
    make(LinkProfile::Tables());
    driver->pickPort(3);
    port->vanish();
    ASSERT_EQ(driver->waitingFor(), 3);
    for (int i = 0; i < 40; ++i) {
        firePoll();
        fireTick();
    }
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(port->written.empty());

    driver->addCommand("VA~KEY5");
    fireTick();
    fireTick();
    EXPECT_EQ(notes, std::vector<LinkMessage>{kNoPort});

    clock->advance(61);  // the press that went nowhere is given up
    driver->addCommand("VA~KEY6");
    for (int i = 0; i < 4; ++i) {
        firePoll();
        fireTick();
    }
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_TRUE(port->written.empty());
}

// The device comes back while the box a press raised is still open: the box is closed,
// and polling resumes from a fresh link.
TEST_F(LinkDriverTest, ABoxOpenWhenThePortComesBackIsClosedAndTheLinkResumesAfterIt)
{
    boxesStayOpen = true;
    make();
    driver->pickPort(3);
    port->vanish();
    driver->addCommand("VA~KEY5");
    fireTick();
    fireTick();  // the press reaches the missing port: the box
    ASSERT_EQ(whenBoxCloses.size(), 1u);

    fireReconnect();  // the device is back
    const bool openedUnderTheBox = port->opened;

    EXPECT_EQ(notes, std::vector<LinkMessage>{kNoPort});
    EXPECT_TRUE(openedUnderTheBox);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(whenBoxCloses.empty());
    EXPECT_TRUE(port->written.empty()) << "the press made while the port was away went out";

    EXPECT_TRUE(port->opened);
    EXPECT_EQ(driver->waitingFor(), 0);
    EXPECT_TRUE(timersActive());
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(3));
    firePoll();
    fireTick();
    EXPECT_EQ(port->lines(), std::vector<std::string>{"VA~FR0"});
}

// Without a box the device's return resumes the link at the next try.
TEST_F(LinkDriverTest, ReturnedDeviceResumesAtTheNextTry)
{
    make();
    driver->pickPort(3);
    port->vanish();
    port->openFails = true;
    fireReconnect();
    EXPECT_EQ(driver->waitingFor(), 3);
    port->openFails = false;
    fireReconnect();
    EXPECT_EQ(driver->waitingFor(), 0);
    EXPECT_EQ(dismissals, 0);
    firePoll();
    fireTick();
    EXPECT_EQ(port->lines(), std::vector<std::string>{"VA~FR0"});
}

// After a pull the driver asks the port for the device that vanished, not for whatever
// holds its name now; what the port tells of such a holder stands in the caption and the
// line log until the receiver's device is back.
TEST_F(LinkDriverTest, WhileAnotherDeviceHoldsTheNameTheCaptionAndTheLogSaySo)
{
    make();
    QWidget window;
    auto* caption = new PortStatusCaption(&window, *driver, QStringLiteral("VQ-R30"), QStringLiteral("COM port"));
    driver->pickPort(3);
    port->vanish();
    EXPECT_EQ(window.windowTitle(), PortStatusCaption::waitingTitle(QStringLiteral("VQ-R30"), 3));

    port->otherDevice = "COM3: another device holds /dev/ttyUSB0 now (0403:6001, serial B7); waiting for 0403:6001, "
                        "serial A5";
    fireReconnect();
    EXPECT_EQ(port->reopenCount, 1);
    EXPECT_FALSE(port->opened);
    EXPECT_EQ(driver->waitingFor(), 3);
    EXPECT_EQ(window.windowTitle(), QString::fromStdString("VQ-R30 — " + port->otherDevice));
    // The front panel's line over its picture shows the same words.
    EXPECT_EQ(caption->stateText(), QString::fromStdString(port->otherDevice));
    const LineLog& log = *driver->services().lineLog;
    ASSERT_GT(log.size(), 0u);
    EXPECT_EQ(log.at(log.size() - 1).kind, LineKind::PortNotice);
    EXPECT_EQ(log.at(log.size() - 1).text, port->otherDevice);

    port->otherDevice.clear();
    fireReconnect();
    EXPECT_TRUE(port->opened);
    EXPECT_EQ(driver->waitingFor(), 0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("VQ-R30"));
    EXPECT_EQ(caption->stateText(), QString());
}

// A receiver that stops answering: on a network port the connection may have died
// without a word, so each command unanswered for the silence limit drops it and the
// reconnect makes it again, with no box; a local port stays open. Either way the silence
// lasts until a line comes.
struct SilentPortCase {
    const char* name;
    bool network;
    int closesPerSilence;
};

class SilentPort : public LinkDriverTest, public ::testing::WithParamInterface<SilentPortCase> {};

TEST_P(SilentPort, NetworkConnectionIsMadeAgainAndTheSilenceLastsUntilALine)
{
    make();
    port->network = GetParam().network;
    std::vector<bool> silence;
    QObject::connect(driver.get(), &LinkDriver::receiverSilenceChanged, [&](bool s) { silence.push_back(s); });
    driver->pickPort(3);
    const auto silentCommand = [&] {
        firePoll();  // a poll into the slot
        fireTick();  // sent
        clock->advance(driver->engine().silenceLimit + 0.1);
        fireTick();
        QCoreApplication::processEvents();  // the drop runs from the event loop
    };
    for (int round = 1; round <= 2; ++round) {
        silentCommand();
        EXPECT_TRUE(driver->receiverSilent());
        EXPECT_EQ(port->closeCount, round * GetParam().closesPerSilence);
        EXPECT_EQ(port->opened, !GetParam().network);
        EXPECT_EQ(driver->waitingFor(), GetParam().network ? 3 : 0);
        if (GetParam().network) {
            fireReconnect();
            ASSERT_TRUE(port->opened);
        }
    }
    EXPECT_TRUE(notes.empty()) << "no box for a try";
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(3));
    EXPECT_EQ(silence, std::vector<bool>{true});
    port->answer(port->lines().back(), "145.500000");
    fireTick();
    EXPECT_EQ(silence, (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(Driver, SilentPort,
                         ::testing::Values(SilentPortCase{"NetworkPortIsDropped", true, 1},
                                           SilentPortCase{"LocalPortStaysOpen", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pulled cable, or another pick, says more than the silence before it.
TEST_F(LinkDriverTest, VanishOrPickEndsTheSilence)
{
    for (const bool vanish : {true, false}) {
        make();
        driver->pickPort(3);
        firePoll();
        fireTick();
        clock->advance(driver->engine().silenceLimit + 0.1);
        fireTick();
        ASSERT_TRUE(driver->receiverSilent());
        if (vanish)
            port->vanish();
        else
            driver->pickPort(4);
        EXPECT_FALSE(driver->receiverSilent()) << (vanish ? "vanish" : "pick");
    }
}

TEST_F(LinkDriverTest, FailedPickAfterVanishShowsOnlyThePortMessage)
{
    make();
    driver->pickPort(3);
    port->vanish();
    driver->addCommand("VA~KEY5");
    fireTick();
    port->openFails = true;
    boxesStayOpen = true;
    driver->pickPort(4);
    // Ticks keep coming while the message box is up.
    fireTick();
    firePoll();
    fireTick();
    closeBox();

    EXPECT_EQ(notes, std::vector<LinkMessage>{kUnusable});
    EXPECT_EQ(*AppSettings.comPort, PortChoice::None());
    EXPECT_TRUE(marks().empty());
}

TEST_F(LinkDriverTest, ShutdownClosesAndStops)
{
    make();
    driver->pickPort(3);
    driver->shutdown();
    EXPECT_FALSE(port->opened);
    EXPECT_TRUE(timersStopped());
    driver->shutdown();  // closing twice is harmless
    EXPECT_EQ(port->closeCount, 1);
}

TEST(LinkServicesTest, DefaultsFillOnlyWhatIsMissing)
{
    int told = 0;
    LinkServices given;
    given.notify = [&](LinkMessage) { ++told; };
    given.settleMs = 5;
    const LinkServices s = LinkServices::defaults(QStringLiteral("/nonexistent"), given);
    ASSERT_TRUE(s.makePort && s.clock && s.notify);
    s.notify(LinkMessage::NoPort);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(s.settleMs, 5);
    auto p = s.makePort();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->isOpen());
    const double a = s.clock->now();
    EXPECT_LE(a, s.clock->now());
}

}  // namespace

namespace {

// The port's own reason goes below the box's unchanged text.
TEST_F(LinkDriverTest, FailedOpenShowsThePortsReasonBelowTheBoxText)
{
    std::vector<std::pair<LinkMessage, QString>> shown;
    FakeSerialPort* fake = nullptr;
    LinkServices s;
    s.makePort = [&fake] {
        auto p = std::make_unique<FakeSerialPort>();
        fake = p.get();
        return p;
    };
    s.notifyWithLine = [&shown](LinkMessage message, const QString& line) { shown.emplace_back(message, line); };
    s.clock = clock;
    s.settleMs = 0;
    LinkDriver own(LinkProfile::FrontPanel(), s);
    fake->openFails = true;
    fake->failure = "COM3 (/dev/ttyUSB2): in use by another program.";
    own.pickPort(3);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, kUnusable);
    EXPECT_EQ(shown[0].second, QStringLiteral("COM3 (/dev/ttyUSB2): in use by another program."));
}

}  // namespace
