// Network requests through a window's link on a fake port and clock: fresh polls answer
// gets at once, everything else is queued with addCommand and answered by the receiver's
// reply, its "NG", or the link giving it up.
#include "RigLinkBackend.h"
#include "AppSettings.h"
#include "FakePort.h"
#include "LinkDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class RigLinkBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppSettings.setDefaults();
        LinkServices s;
        s.makePort = [this] {
            auto p = std::make_unique<FakeSerialPort>();
            port = p.get();
            return p;
        };
        s.notify = [](const QString&) {};
        s.clock = clock;
        driver = std::make_unique<LinkDriver>(LinkProfile::FrontPanel(), s);
        driver->comClick(3);
        ASSERT_TRUE(port->opened);
    }

    // Ticks until the receiver was asked `line`, then answers it.
    void answer(const std::string& line, const std::string& reply)
    {
        for (int i = 0; i < 4 && (port->lines().empty() || port->lines().back() != line); ++i)
            driver->engine().tick();
        ASSERT_FALSE(port->lines().empty());
        ASSERT_EQ(port->lines().back(), line);
        port->answer(line, reply);
        driver->engine().tick();
    }

    std::vector<std::string> queued()
    {
        std::vector<std::string> out;
        const PanelLink& l = driver->engine().link();
        if (!l.nextCommand.empty())
            out.push_back(l.nextCommand);
        for (int i = l.queueRead; i != l.queueWrite; i = (i + 1) % PanelLink::QueueSize)
            out.push_back(l.commandQueue[i]);
        return out;
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    FakeSerialPort* port = nullptr;
    std::unique_ptr<LinkDriver> driver;
    RigLinkBackend backend;
};

TEST_F(RigLinkBackendTest, FreshPollAnswersAGetWithoutAskingTheReceiver)
{
    backend.attach(driver.get());
    driver->engine().pollTick();
    answer("VA~FR0", "145.500000");
    std::optional<long long> hz;
    backend.getFrequency(0, [&](RigOutcome o, long long v) {
        EXPECT_EQ(o, RigOutcome::Ok);
        hz = v;
    });
    EXPECT_EQ(hz, 145'500'000);
    EXPECT_TRUE(queued().empty());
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
    EXPECT_EQ(queued(), std::vector<std::string>{"VA~VOL1"});
    answer("VA~VOL1", "15");
    EXPECT_DOUBLE_EQ(volume, 0.5);

    backend.setFrequency(0, 430'500'000, [&](RigOutcome o) { outcomes.push_back(o); });
    answer("VA~FW00430500000", "OK");
    backend.setMode(1, RigMode::WFM, [&](RigOutcome o) { outcomes.push_back(o); });
    answer("VA~MOD1WFM", "NG");
    EXPECT_EQ(outcomes, (std::vector<RigOutcome>{RigOutcome::Ok, RigOutcome::Ok, RigOutcome::Refused}));
}

// A poll already on the wire when a set comes answers with the value from before the
// set: a get after the set must ask the receiver, not repeat that old value.
TEST_F(RigLinkBackendTest, PollAnsweredDuringASetDoesNotAnswerTheGetAfterIt)
{
    backend.attach(driver.get());
    driver->engine().pollTick();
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
    answer("VA~FR0", "430.500000");
    EXPECT_EQ(hz, 430'500'000);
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

// A window switch: the request waits while no window is there, then goes through the
// next window's link.
TEST_F(RigLinkBackendTest, RequestsWaitForTheNextWindowsLink)
{
    std::optional<RigOutcome> outcome;
    backend.setFrequency(1, 118'100'000, [&](RigOutcome o) { outcome = o; });
    EXPECT_FALSE(outcome);
    EXPECT_TRUE(queued().empty());
    backend.attach(driver.get());
    EXPECT_EQ(queued(), std::vector<std::string>{"VA~FW10118100000"});
    backend.detach();  // the window goes before the command went out
    backend.attach(driver.get());
    EXPECT_EQ(queued(), (std::vector<std::string>{"VA~FW10118100000", "VA~FW10118100000"}))
        << "put again through the (here: same) next link";
    answer("VA~FW10118100000", "OK");
    EXPECT_EQ(outcome, RigOutcome::Ok);
}

// A client asks whether the receiver is on: only while a window's port is open to it.
TEST_F(RigLinkBackendTest, PoweredWhileAWindowsPortIsOpen)
{
    EXPECT_FALSE(backend.powered()) << "no window";
    backend.attach(driver.get());
    EXPECT_TRUE(backend.powered());
    port->vanish();
    EXPECT_FALSE(backend.powered()) << "cable pulled";
    driver->comClick(3);
    ASSERT_TRUE(port->opened);
    EXPECT_TRUE(backend.powered());
    driver->shutdown();
    EXPECT_FALSE(backend.powered()) << "port closed";
    backend.detach();
    EXPECT_FALSE(backend.powered());
}

}  // namespace
