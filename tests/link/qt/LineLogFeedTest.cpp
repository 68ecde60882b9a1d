// SPDX-License-Identifier: GPL-3.0-or-later
// A link driver on a fake port records what happens on the line in the log it is given.
#include "AppSettings.h"
#include "FakePortServices.h"
#include "LineLog.h"
#include "LinkDriver.h"
#include "LinkMessages.h"
#include "PanelWindow.h"

#include <QMetaObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs a LinkDriver on a fake port and a fake clock and compares what it writes to a shared
// LineLog with the expected text. SetUp wires log, port and clock into the driver. The tests then
// pick ports, queue commands and step the driver by hand with tick(), and events() turns the log
// into strings to compare.
class LineLogFeedTest : public ::testing::Test {
protected:
    // The settings store that main would own, fresh for each test.
    Settings AppSettings;

    void SetUp() override
    {
        LinkServices s = FakePortServices(port, clock);
        // Must be set before the driver is built, since the services are handed over there.
        s.lineLog = log;
        driver = std::make_unique<LinkDriver>(LinkProfile::FrontPanel(), WithSettings(AppSettings, s));
    }

    // Emits the timer's timeout directly, so a test steps the link without waiting in real time.
    void tick() { QMetaObject::invokeMethod(&driver->tickTimer(), "timeout"); }

    // "kind text" of each event held, oldest first.
    std::vector<std::string> events() const
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < log->size(); ++i)
            out.push_back(std::string(LineKindName(log->at(i).kind)) + " " + log->at(i).text);
        return out;
    }

    std::shared_ptr<LineLog> log = std::make_shared<LineLog>([] { return std::int64_t{0}; });
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    FakeSerialPort* port = nullptr;
    std::unique_ptr<LinkDriver> driver;
};

TEST_F(LineLogFeedTest, CommandsEchoesRepliesNgAndTimeOutsAreRecorded)
{
    driver->pickPort(3);
    // Drops the "port opened" event of the pick, so the list below starts with the first command.
    log->clear();

    driver->addCommand("VA~KEY5");
    tick();  // into nextCommand
    tick();  // written
    // Echo and reply are both there before the next tick, so that one tick records two events.
    port->answer("VA~KEY5", "OK");
    tick();

    driver->addCommand("VA~KEY6");
    tick();
    tick();
    port->answer("VA~KEY6", "NG");
    tick();

    driver->addCommand("VA~KEY7");
    tick();
    tick();
    // Just past the limit with nothing answered, so KEY7 gets a time-out and no echo.
    clock->advance(driver->engine().replyTimeout + 1);
    tick();

    EXPECT_EQ(events(),
              (std::vector<std::string>{"sent VA~KEY5", "echo VA~KEY5", "reply VA~KEY5 -> OK", "sent VA~KEY6",
                                        "echo VA~KEY6", "NG VA~KEY6 -> NG", "sent VA~KEY7", "time-out VA~KEY7"}));
}

TEST_F(LineLogFeedTest, PortEventsAreRecorded)
{
    driver->pickPort(3);
    port->vanish();
    driver->pickPort(4);
    const std::vector<std::string> all = events();
    // An event without text still ends in the space that events() puts after the kind.
    const std::vector<std::string> expected{"port opened COM3", "port vanished ", "waiting for COM3", "waiting over ",
                                            "port opened COM4"};
    // Closes around the reopen may come between; the order of these holds.
    std::size_t next = 0;
    // Matches in order and skips extras: an event missing or out of order leaves next below 5.
    for (const std::string& e : all)
        if (next < expected.size() && e == expected[next])
            ++next;
    EXPECT_EQ(next, expected.size()) << ::testing::PrintToString(all);
}

TEST_F(LineLogFeedTest, PortOpenedNamesItsDevice)
{
    port->device = "/home/u/.config/vqr30-panel/COM3 → /dev/pts/0";
    driver->pickPort(3);
    const std::vector<std::string> all = events();
    EXPECT_NE(std::find(all.begin(), all.end(), "port opened COM3 (/home/u/.config/vqr30-panel/COM3 → /dev/pts/0)"),
              all.end())
        << ::testing::PrintToString(all);
}

TEST_F(LineLogFeedTest, TheLogOutlivesItsDriver)
{
    driver->pickPort(3);
    // Counted before the driver goes, so an event recorded by its destruction would also fail the
    // test.
    const std::size_t held = log->size();
    driver.reset();
    log->record(LineKind::Network, "f");
    EXPECT_EQ(log->size(), held + 1);
}

}  // namespace
