// SPDX-License-Identifier: GPL-3.0-or-later
// Network requests through a window's link on a fake port and clock: fresh polls answer
// gets at once, everything else is queued with addCommand and answered by the receiver's
// reply, its "NG", or the link giving it up.
#include "RigLinkBackend.h"
#include "AppSettings.h"
#include "FakePortServices.h"
#include "LinkDriver.h"
#include "LinkMessages.h"
#include "PanelWindow.h"
#include "RigctlRun.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

class RigLinkBackendTest : public ::testing::Test {
protected:
    // The settings store that main would own, fresh for each test.
    Settings AppSettings;

    void SetUp() override
    {
        // The front panel without frequency polls: a poll step only gives the network its
        // turn, so each test says when the link may take the next network line.
        AppSettings.polling = PollingSwitch::Suspended;
        driver = makeDriver();
        ASSERT_TRUE(port->opened);
        backend.frequencyPolling = WithSettings(AppSettings, {}).frequencyPolling;
    }

    std::unique_ptr<LinkDriver> makeDriver()
    {
        const LinkServices s = FakePortServices(port, clock);
        auto d = std::make_unique<LinkDriver>(LinkProfile::FrontPanel(), WithSettings(AppSettings, s));
        d->pickPort(3);
        return d;
    }

    // Ticks until the next line is on the wire, which must be `line`, then answers it.
    void answer(const std::string& line, const std::string& reply)
    {
        const auto before = port->lines().size();
        for (int i = 0; i < 4 && port->lines().size() == before; ++i)
            driver->engine().tick();
        ASSERT_GT(port->lines().size(), before) << "nothing sent; awaited " << line;
        ASSERT_EQ(port->lines().back(), line);
        port->answer(line, reply);
        driver->engine().tick();
    }

    // The next poll step: the network may send one more line.
    void pollStep() { driver->engine().pollTick(); }

    bool wireQuiet()
    {
        const auto before = port->lines().size();
        for (int i = 0; i < 4; ++i)
            driver->engine().tick();
        return port->lines().size() == before;
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    FakeSerialPort* port = nullptr;
    std::unique_ptr<LinkDriver> driver;
    RigLinkBackend backend;
};

TEST_F(RigLinkBackendTest, FreshPollAnswersAGetWithoutAskingTheReceiver)
{
    AppSettings.polling = PollingSwitch::On;
    backend.attach(driver.get());
    pollStep();
    answer("VA~FR0", "145.500000");
    std::optional<long long> hz;
    backend.getFrequency(0, [&](RigOutcome o, long long v) {
        EXPECT_EQ(o, RigOutcome::Ok);
        hz = v;
    });
    EXPECT_EQ(hz, 145'500'000) << "answered at once";
}

TEST_F(RigLinkBackendTest, OtherGetsAndSetsWaitForTheReceiversReply)
{
    backend.attach(driver.get());
    std::vector<RigOutcome> outcomes;
    double volume = -1;
    backend.getLevel(1, RigLevel::Volume, [&](RigOutcome o, double f) {
        outcomes.push_back(o);
        volume = f;
    });
    answer("VA~VOL1", "15");
    EXPECT_DOUBLE_EQ(volume, 0.5);

    backend.setFrequency(0, 430'500'000, [&](RigOutcome o) { outcomes.push_back(o); });
    pollStep();
    answer("VA~FW00430500000", "OK");
    pollStep();
    answer("VA~FR0", "430.500000");  // read back for the window, its polls being off
    backend.setMode(1, RigMode::WFM, [&](RigOutcome o) { outcomes.push_back(o); });
    pollStep();
    answer("VA~MOD1WFM", "NG");
    EXPECT_EQ(outcomes, (std::vector<RigOutcome>{RigOutcome::Ok, RigOutcome::Ok, RigOutcome::Refused}));
    pollStep();
    answer("VA~MOD1", "FM");
}

// A poll already on the wire when a set comes answers with the value from before the
// set: a get after the set must ask the receiver, not repeat that old value.
TEST_F(RigLinkBackendTest, PollAnsweredDuringASetDoesNotAnswerTheGetAfterIt)
{
    AppSettings.polling = PollingSwitch::On;
    backend.attach(driver.get());
    pollStep();
    driver->engine().tick();
    driver->engine().tick();
    ASSERT_EQ(port->lines().back(), "VA~FR0");  // the poll is on its way
    std::optional<RigOutcome> set;
    backend.setFrequency(0, 430'500'000, [&](RigOutcome o) { set = o; });
    port->answer("VA~FR0", "145.500000");
    driver->engine().tick();
    answer("VA~FW00430500000", "OK");
    ASSERT_EQ(set, RigOutcome::Ok);

    std::optional<long long> hz;
    backend.getFrequency(0, [&](RigOutcome, long long v) { hz = v; });
    EXPECT_FALSE(hz) << "answered from the poll made before the set";
    pollStep();
    answer("VA~FR0", "430.500000");  // the client's turn, ahead of the poll in the slot
    EXPECT_EQ(hz, 430'500'000);
    answer("VA~FR1", "433.000000");
}

// Client A tunes and closes without waiting for the answer; client B asks for the
// frequency while the set is still on its way. A fresh poll holds the value from before
// the set: B must get what the receiver holds after it, the new value, or the old one
// when the receiver refused the set. The other side's fresh poll still answers at once.
TEST_F(RigLinkBackendTest, GetAfterAnUnansweredSetOfTheSameSideWaitsForItsReply)
{
    for (const char* setReply : {"OK", "NG"}) {
        SCOPED_TRACE(setReply);
        AppSettings.polling = PollingSwitch::On;
        driver = makeDriver();
        backend.attach(driver.get());
        // A receiver that answers each line on the wire, polls and the set alike.
        std::string side0 = "145.500000";
        const auto serve = [&] {
            pollStep();
            for (int i = 0; i < 4; ++i) {
                const auto before = port->lines().size();
                driver->engine().tick();
                if (port->lines().size() == before)
                    continue;
                const std::string line = port->lines().back();
                std::string reply = line == "VA~FR0" ? side0 : line == "VA~FR1" ? "433.000000" : setReply;
                if (line == "VA~FW00147110000" && reply == "OK")
                    side0 = "147.110000";
                port->answer(line, reply);
                driver->engine().tick();
            }
        };
        serve();
        serve();

        backend.setFrequency(0, 147'110'000, [](RigOutcome) {});  // its client is gone
        std::optional<long long> sameSide, otherSide;
        backend.getFrequency(0, [&](RigOutcome o, long long v) {
            EXPECT_EQ(o, RigOutcome::Ok);
            sameSide = v;
        });
        backend.getFrequency(1, [&](RigOutcome, long long v) { otherSide = v; });
        EXPECT_EQ(otherSide, 433'000'000) << "the other side's poll still answers";
        EXPECT_FALSE(sameSide) << "answered from the poll made before the set";
        for (int i = 0; i < 6 && !sameSide; ++i)
            serve();
        EXPECT_EQ(sameSide, std::string(setReply) == "OK" ? 147'110'000 : 145'500'000);
        backend.detach();
    }
}

// The receiver's state keeps the last value a reply held; a get must not answer with it
// when the last reply held none, fresh from the receiver or from the last second.
TEST_F(RigLinkBackendTest, AReplyWithoutAValueAnswersRefusedNotTheValueBeforeIt)
{
    auto now = RigLinkBackend::Clock::now();
    backend.setClock([&now] { return now; });
    backend.attach(driver.get());
    std::vector<std::pair<RigOutcome, double>> answers;
    const auto get = [&] {
        backend.getLevel(0, RigLevel::Volume, [&](RigOutcome o, double f) { answers.emplace_back(o, f); });
    };
    get();
    answer("VA~VOL0", "15");
    get();  // fresh: at once
    now += RigLinkBackend::Freshness;
    get();
    pollStep();
    answer("VA~VOL0", "31");  // no volume
    get();
    EXPECT_EQ(
        answers,
        (std::vector<std::pair<RigOutcome, double>>{
            {RigOutcome::Ok, 0.5}, {RigOutcome::Ok, 0.5}, {RigOutcome::Refused, 0.0}, {RigOutcome::Refused, 0.0}}));
}

// Qt undoes the backend's connections when it goes, but not what it left with the link and
// its receiver: the line source and the observer must go with it.
TEST_F(RigLinkBackendTest, ABackendThatGoesLeavesTheWindowsLinkAlone)
{
    {
        RigLinkBackend gone;
        gone.attach(driver.get());
        gone.getLevel(0, RigLevel::Volume, [](RigOutcome, double) {});
    }
    EXPECT_TRUE(wireQuiet()) << "its request went with it";
    driver->receiver().takeReply("VA~VOL0", "15");  // heard by no backend
}

TEST_F(RigLinkBackendTest, GivenUpCommandAndClosedPortAnswerTimedOut)
{
    backend.attach(driver.get());
    std::vector<RigOutcome> outcomes;
    backend.setLevel(0, RigLevel::Squelch, 0.5, [&](RigOutcome o) { outcomes.push_back(o); });
    driver->engine().tick();
    driver->engine().tick();
    ASSERT_EQ(port->lines().back(), "VA~SQL004");
    clock->advance(61);
    driver->engine().tick();
    ASSERT_EQ(outcomes, std::vector<RigOutcome>{RigOutcome::TimedOut});

    port->vanish();
    backend.getFrequency(0, [&](RigOutcome o, long long) { outcomes.push_back(o); });
    EXPECT_EQ(outcomes.back(), RigOutcome::TimedOut) << "no port: answered at once";
}

// A client that asked just before the cable was pulled: its request had not reached the
// wire yet, and waited out its patience though no port was left to take it.
TEST_F(RigLinkBackendTest, RequestsWaitingWhenThePortVanishesAreAnsweredAtOnce)
{
    backend.attach(driver.get());
    std::optional<RigOutcome> onWire, notYetSent;
    backend.setLevel(0, RigLevel::Squelch, 0.5, [&](RigOutcome o) { onWire = o; });
    driver->engine().tick();
    ASSERT_EQ(port->lines().back(), "VA~SQL004");
    backend.getLevel(1, RigLevel::Volume, [&](RigOutcome o, double) { notYetSent = o; });
    port->vanish();
    EXPECT_EQ(onWire, RigOutcome::TimedOut);
    EXPECT_EQ(notYetSent, RigOutcome::TimedOut);
}

// A receiver that stops answering (stuck, or beyond a network outage): clients hear so
// at once, not after their patience, and the receiver counts as off until its next line.
TEST_F(RigLinkBackendTest, ASilentReceiverAnswersEveryRequestAtOnceUntilItsNextLine)
{
    backend.attach(driver.get());
    std::vector<std::string> answered;
    backend.setLevel(0, RigLevel::Squelch, 0.5,
                     [&](RigOutcome o) { answered.push_back(o == RigOutcome::TimedOut ? "set -5" : "set"); });
    driver->engine().tick();
    ASSERT_EQ(port->lines().back(), "VA~SQL004");
    backend.getLevel(1, RigLevel::Volume,
                     [&](RigOutcome o, double) { answered.push_back(o == RigOutcome::TimedOut ? "get -5" : "get"); });
    EXPECT_TRUE(backend.powered());

    clock->advance(driver->engine().silenceLimit + 0.1);
    driver->engine().tick();
    EXPECT_EQ(answered, (std::vector<std::string>{"set -5", "get -5"})) << "answered as the silence began";
    EXPECT_FALSE(backend.powered());
    std::optional<RigOutcome> during;
    backend.getFrequency(0, [&](RigOutcome o, long long) { during = o; });
    EXPECT_EQ(during, RigOutcome::TimedOut) << "answered at once";

    port->answer("VA~SQL004", "OK");  // late, but a line: the receiver is back
    driver->engine().tick();
    EXPECT_TRUE(backend.powered());
    std::optional<RigOutcome> after;
    backend.getFrequency(0, [&](RigOutcome o, long long) { after = o; });
    EXPECT_FALSE(after) << "waits for the receiver again";
    pollStep();
    answer("VA~FR0", "145.500000");
    EXPECT_EQ(after, RigOutcome::Ok);
}

// A window switch: the request waits while no window is there, then goes through the
// next window's link, again if the window went with its line on the wire.
TEST_F(RigLinkBackendTest, RequestsWaitForTheNextWindowsLink)
{
    std::optional<RigOutcome> outcome;
    backend.setFrequency(1, 118'100'000, [&](RigOutcome o) { outcome = o; });
    EXPECT_FALSE(outcome);
    EXPECT_TRUE(wireQuiet());
    backend.attach(driver.get());
    driver->engine().tick();
    ASSERT_EQ(port->lines(), std::vector<std::string>{"VA~FW10118100000"});
    backend.detach();
    driver.reset();  // the window goes before the reply came
    EXPECT_FALSE(outcome);

    driver = makeDriver();
    backend.attach(driver.get());
    answer("VA~FW10118100000", "OK");
    EXPECT_EQ(outcome, RigOutcome::Ok);
}

// 64 clients each setting a mode three times once waited 66 s for their answers, as the
// link's queue silently dropped most of them.
TEST_F(RigLinkBackendTest, BeyondTheWaitingFewRequestsAreAnsweredAtOnceAndTheFewInTurn)
{
    backend.attach(driver.get());
    std::vector<std::optional<RigOutcome>> outcomes(RigLinkBackend::MaxWaiting + 3);
    for (std::size_t i = 0; i < outcomes.size(); ++i)
        backend.setMode(0, RigMode::FM, [&outcomes, i](RigOutcome o) { outcomes[i] = o; });
    for (std::size_t i = RigLinkBackend::MaxWaiting; i < outcomes.size(); ++i)
        EXPECT_EQ(outcomes[i], RigOutcome::TimedOut) << "request " << i << " answered at once";
    for (std::size_t i = 0; i < RigLinkBackend::MaxWaiting; ++i) {
        EXPECT_FALSE(outcomes[i]) << "request " << i;
        if (i > 0) {
            pollStep();
            answer("VA~MOD0", "FM");  // the read-back of the one before
        }
        pollStep();
        answer("VA~MOD0FM", "OK");
        EXPECT_EQ(outcomes[i], RigOutcome::Ok) << "request " << i;
    }
}

TEST_F(RigLinkBackendTest, ARequestWaitingLongerThanItsPatienceIsAnsweredTimedOut)
{
    auto now = RigLinkBackend::Clock::now();
    backend.setClock([&now] { return now; });
    backend.attach(driver.get());
    std::optional<RigOutcome> onWire, waiting;
    backend.setLevel(0, RigLevel::Volume, 0.5, [&](RigOutcome o) { onWire = o; });
    driver->engine().tick();
    ASSERT_EQ(port->lines().back(), "VA~VOL015");  // the receiver stays silent
    backend.getLevel(1, RigLevel::Squelch, [&](RigOutcome o, double) { waiting = o; });
    now += RigLinkBackend::Patience - std::chrono::milliseconds(1);
    backend.checkPatience();
    EXPECT_FALSE(onWire);
    EXPECT_FALSE(waiting);
    now += std::chrono::milliseconds(2);
    backend.checkPatience();
    EXPECT_EQ(onWire, RigOutcome::TimedOut);
    EXPECT_EQ(waiting, RigOutcome::TimedOut);
    // The next request is taken once the silent command is given up.
    std::optional<RigOutcome> next;
    backend.getLevel(1, RigLevel::Squelch, [&](RigOutcome o, double) { next = o; });
    clock->advance(61);
    driver->engine().tick();
    pollStep();
    answer("VA~VOL0", "15");  // the given-up set's read-back for the window
    pollStep();
    answer("VA~SQL1", "4");
    EXPECT_EQ(next, RigOutcome::Ok);
}

// A client whose request waits out the patience must get its RPRT -5 before it gives up
// by itself: a late answer is read as the answer to its next request. The limit is the
// installed Hamlib's own: the NET rigctl model's default timeout.
TEST(RigLinkBackendPatience, EndsBeforeHamlibsNetRigctlClientGivesUp)
{
    if (RigctlProgram().isEmpty())
        GTEST_SKIP() << "rigctl not installed (Debian package libhamlib-utils)";
    QProcess rigctl;
    rigctl.setStandardInputFile(QProcess::nullDevice());  // else it goes on to read commands
    rigctl.start(RigctlProgram(), {"-m", "2", "-L"});
    ASSERT_TRUE(rigctl.waitForFinished(10000));
    const QString options = QString::fromLocal8Bit(rigctl.readAllStandardOutput());
    // timeout: "Timeout in ms"
    //         Default: 0, Value: 10000
    const auto m = QRegularExpression(R"((?:^|\n)timeout:[^\n]*\n[^\n]*Value: (\d+))").match(options);
    ASSERT_TRUE(m.hasMatch()) << options.toStdString();
    const std::chrono::milliseconds clientGivesUp{m.captured(1).toLongLong()};
    EXPECT_LT(RigLinkBackend::Patience + RigLinkBackend::PatienceCheck, clientGivesUp);
}

// A client asks whether the receiver is on: only while a window's port is open to it.
TEST_F(RigLinkBackendTest, PoweredWhileAWindowsPortIsOpen)
{
    EXPECT_FALSE(backend.powered()) << "no window";
    backend.attach(driver.get());
    EXPECT_TRUE(backend.powered());
    port->vanish();
    EXPECT_FALSE(backend.powered()) << "cable pulled";
    driver->pickPort(3);
    ASSERT_TRUE(port->opened);
    EXPECT_TRUE(backend.powered());
    driver->shutdown();
    EXPECT_FALSE(backend.powered()) << "port closed";
    backend.detach();
    EXPECT_FALSE(backend.powered());
}

}  // namespace
