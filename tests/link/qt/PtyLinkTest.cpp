// SPDX-License-Identifier: GPL-3.0-or-later
// The whole link on a real pseudo-terminal: the real port layer and event loop on one end,
// the simulator's receiver model pumped in-process on the other.
#include "AppSettings.h"
#include "LinkDriver.h"
#include "LinkMessages.h"
#include "ModelPump.h"
#include "PanelWindow.h"
#include "PtyEndpoint.h"
#include "ReceiverModel.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives a LinkDriver through the COM3 link into a pseudo-terminal, where ModelPump serves a
// ReceiverModel. Commands and polls go out that way, and answers come back as replyReceived
// signals collected in replies, while messages meant for the user land in notes. A test attaches a
// receiver, makes the driver, opens the port and then waits with qWaitFor, which keeps the event
// loop running. A wait ends as soon as its condition holds, so this limit costs time only when a
// test fails.
constexpr int kDeadlineMs = 5000;

// User and system time of the whole process, so the test's own work counts too. One second and
// 250000 microseconds give 1.25.
double CpuSeconds()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec)
        + static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

class PtyLinkTest : public ::testing::Test {
protected:
    // The settings store that main would own, fresh for each test.
    Settings AppSettings;

    // The driver is left to each test, because the profile differs and some settings are made
    // before it exists.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        attach(std::make_unique<ReceiverModel>());
    }

    // The driver goes first, while everything its callbacks write to is alive: notes and replies
    // are declared after it and would otherwise be destroyed before it. The pump follows, ahead of
    // the pty and model it was built on.
    void TearDown() override
    {
        driver.reset();
        pump.reset();
    }

    // A fresh receiver on a fresh pty, linked as COM3 of the program folder.
    void attach(std::unique_ptr<ReceiverModel> m)
    {
        // The old pump works on the old pty and model, so it must go before either is replaced.
        pump.reset();
        pty.reset();
        model = std::move(m);
        pty = std::make_unique<PtyEndpoint>();
        ASSERT_TRUE(pty->isOpen()) << pty->error();
        ASSERT_TRUE(pty->makeLink(dir.path().toStdString(), 3)) << pty->error();
        pump = std::make_unique<ModelPump>(*pty, *model);
    }

    void makeDriver(LinkProfile profile)
    {
        LinkServices given;
        // Messages are recorded as text, so a test can count and compare them without a box to
        // close.
        given.notify = [this](LinkMessage message) { notes.push_back(LinkMessageText(message)); };
        given.settleMs = 0;
        driver = std::make_unique<LinkDriver>(std::move(profile),
                                              LinkServices::defaults(dir.path(), WithSettings(AppSettings, given)));
        // Connected before any test opens the port, so the first reply is recorded too.
        QObject::connect(
            driver.get(), &LinkDriver::replyReceived,
            [this](const std::string& command, const std::string& reply) { replies.emplace_back(command, reply); });
    }

    // Searches all replies since the test began, so an answer once seen stays true. To wait for a
    // new one, a test needs a different value, as the hang-up test does with 433.000000.
    bool replied(const std::string& command, const std::string& reply) const
    {
        return std::find(replies.begin(), replies.end(), std::make_pair(command, reply)) != replies.end();
    }

    // Asks only the receiver now attached. It shows that a command arrived even when no reply
    // comes back.
    bool modelGot(const std::string& line) const
    {
        return std::find(model->received.begin(), model->received.end(), line) != model->received.end();
    }

    QTemporaryDir dir;
    std::unique_ptr<PtyEndpoint> pty;
    std::unique_ptr<ReceiverModel> model;
    std::unique_ptr<ModelPump> pump;
    std::unique_ptr<LinkDriver> driver;
    std::vector<QString> notes;
    std::vector<std::pair<std::string, std::string>> replies;
};

// Holds a function and not a finished profile, so each test builds its own when it runs.
struct ProfileCase {
    const char* name;
    LinkProfile (*profile)();
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PtyLinkKinds : public PtyLinkTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(PtyLinkKinds, PollAndCommandGetTheirReplies)
{
    makeDriver(GetParam().profile());
    AppSettings.comPort = PortChoice::Port(3);
    driver->loadPort();
    // Checked without a wait: loadPort opens the port named in the settings before it returns.
    ASSERT_TRUE(driver->port().isOpen());

    const std::string mainFrequency = ReceiverModel::formatFrequency(model->side(0).frequencyHz);
    // The test has sent nothing yet, so this reply comes from the driver's own polling.
    ASSERT_TRUE(QTest::qWaitFor([&] { return replied("VA~FR0", mainFrequency); }, kDeadlineMs));

    driver->addCommand("VA~KEY5");
    ASSERT_TRUE(QTest::qWaitFor([&] { return replied("VA~KEY5", "OK"); }, kDeadlineMs));
    // The OK alone would not show that the key was acted on; the model's entry does.
    EXPECT_EQ(model->entry(), "5");
    EXPECT_TRUE(notes.empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, PtyLinkKinds,
                         ::testing::Values(ProfileCase{"FrontPanel", LinkProfile::FrontPanel},
                                           ProfileCase{"Tables", LinkProfile::Tables}),
                         [](const ::testing::TestParamInfo<ProfileCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PtyLinkTest, HangUpClosesPortStaysIdleAndPickingThePortAgainWorks)
{
    makeDriver(LinkProfile::FrontPanel());
    int resets = 0;
    QObject::connect(driver.get(), &LinkDriver::linkReset, [&] { ++resets; });
    driver->pickPort(3);
    const std::string first = ReceiverModel::formatFrequency(model->side(0).frequencyHz);
    ASSERT_TRUE(QTest::qWaitFor([&] { return replied("VA~FR0", first); }, kDeadlineMs));

    // The pump is stopped first, so it does not work on a pty that has hung up.
    pump.reset();
    pty->hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !driver->port().isOpen(); }, kDeadlineMs));
    EXPECT_EQ(resets, 1);
    // Both timers keep running after the loss; only the port is closed.
    EXPECT_TRUE(driver->tickTimer().isActive());
    EXPECT_TRUE(driver->pollTimer().isActive());

    // Idle while the device is gone: little CPU, and other timers keep their pace.
    int fired = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { ++fired; });
    // At 50 ms a tick, the ten ticks asked for below take about half a second. An attempt to
    // reopen that blocked the event loop would hold them back.
    probe.start(50);
    int tries = 0;
    QObject::connect(&driver->reconnectTimer(), &QTimer::timeout, [&] { ++tries; });
    QElapsedTimer wall;
    const double cpu0 = CpuSeconds();
    wall.start();
    // Two tries to open the device again: a second or two of waiting for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tries >= 2; }, kDeadlineMs));
    const double cpu = CpuSeconds() - cpu0;
    const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
    probe.stop();
    // Two seconds of waiting allow 0.6 s of CPU, while a loop spinning on the dead descriptor
    // would use nearly all of it.
    EXPECT_LT(cpu, 0.3 * seconds) << "cpu " << cpu << " s in " << seconds << " s";
    EXPECT_GE(fired, 10);

    // The polls did not ask for a port (the driver waits for the device); a press does, once.
    EXPECT_TRUE(notes.empty());
    driver->engine().replyTimeout = 0.3;  // the first press is given up soon, and the second goes
    driver->addCommand("VA~KEY5");
    driver->addCommand("VA~KEY6");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notes.empty(); }, kDeadlineMs));
    // No second message comes, also once the second press has reached the missing port.
    const PanelLink& link = driver->engine().link();
    // The reference shows the engine's live state. Once KEY6 is pending, the first press has been
    // given up and the second has had its chance to raise a message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.pendingCommand == "VA~KEY6"; }, kDeadlineMs));
    EXPECT_EQ(notes, std::vector<QString>{QString::fromUtf8(kNoPortMessage)});

    auto again = std::make_unique<ReceiverModel>();
    // A different frequency tells the new receiver's answer from the earlier one still in replies.
    again->side(0).frequencyHz = 433'000'000;
    // The new pty must be linked as COM3 before pickPort opens that name.
    attach(std::move(again));
    // Far longer than the 5 s deadline, so no command is given up during the wait below.
    driver->engine().replyTimeout = 60.0;
    driver->pickPort(3);
    EXPECT_TRUE(driver->port().isOpen());
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return replied("VA~FR0", "433.000000"); }, kDeadlineMs));
    // Still the one message from before: reopening the port added none.
    EXPECT_EQ(notes.size(), 1u);
}

TEST_F(PtyLinkTest, SilentReceiverIsGivenUpAfterTheTimeout)
{
    SimFaults silent;
    silent.noEcho = true;
    silent.noReply = true;
    // Replaces the receiver made by SetUp, before a driver exists that could have its port open.
    attach(std::make_unique<ReceiverModel>(silent));
    AppSettings.polling = PollingSwitch::Suspended;  // no polls: only our commands travel
    makeDriver(LinkProfile::FrontPanel());
    driver->engine().replyTimeout = 0.3;
    driver->pickPort(3);

    driver->addCommand("VA~KEY5");
    // Arrival is awaited first, because a link that has not sent yet could be idle as well and the
    // next wait would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return modelGot("VA~KEY5"); }, kDeadlineMs));
    const auto& link = driver->engine().link();
    // With no reply possible, Idle can only mean that the 0.3 s timeout ended the command.
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.linkState == LinkState::Idle; }, kDeadlineMs));

    driver->addCommand("VA~KEY6");
    // The second command arriving shows that the unanswered one does not block the queue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return modelGot("VA~KEY6"); }, kDeadlineMs));
    // Giving up is quiet: no reply is reported for either command, and the user gets no message.
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(notes.empty());
}

}  // namespace
