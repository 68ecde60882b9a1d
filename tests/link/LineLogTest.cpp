// SPDX-License-Identifier: GPL-3.0-or-later
// The line log's ring: order, capacity, clearing, the time of each event, and the
// escaping of the line's bytes for display.
#include "LineLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Drives LineLog through a clock the tests control and checks what its ring holds after recording,
// overflowing and clearing. Events are read by position, with 0 as the oldest one held, while
// sequence numbers count everything ever recorded. The ring tests build on this fixture; the tests
// of the default clock, of EscapeLineBytes and of LineKindName do without it.
struct LogFixture : ::testing::Test {
    std::int64_t now = 1'700'000'000'123;
    // The clock reads the member at each call, so a test moves time on by changing now between two
    // records.
    LineLog log{[this] { return now; }};

    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < log.size(); ++i)
            out.push_back(log.at(i).text);
        return out;
    }
};

TEST_F(LogFixture, EventsKeepTheirOrderKindAndTime)
{
    log.record(LineKind::Sent, "FA0?");
    now += 7;
    log.record(LineKind::Reply, "FA0? -> 0145.000000");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log.at(0).kind, LineKind::Sent);
    EXPECT_EQ(log.at(0).msSinceEpoch, 1'700'000'000'123);
    EXPECT_EQ(log.at(1).kind, LineKind::Reply);
    // 123 plus the 7 ms added between the two records.
    EXPECT_EQ(log.at(1).msSinceEpoch, 1'700'000'000'130);
    // Numbering starts at 1, so on a fresh log the number of an event is also the count of events
    // so far.
    EXPECT_EQ(log.at(0).seq, 1u);
    EXPECT_EQ(log.at(1).seq, 2u);
    EXPECT_EQ(log.lastSeq(), 2u);
}

struct RingCase {
    const char* name;
    std::size_t recorded;
    std::size_t held;
    std::size_t oldest;  // number in the text of the oldest event held
};

// LogFixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class LineLogRing : public LogFixture, public ::testing::WithParamInterface<RingCase> {};

TEST_P(LineLogRing, HoldsTheNewestUpToCapacity)
{
    const RingCase& c = GetParam();
    // Starts at 1 so that each text equals the sequence number of its event.
    for (std::size_t i = 1; i <= c.recorded; ++i)
        log.record(LineKind::Sent, std::to_string(i));
    // Has to be fatal, because the calls to at() below rely on this many events being held.
    ASSERT_EQ(log.size(), c.held);
    if (c.held == 0)
        return;
    EXPECT_EQ(log.at(0).text, std::to_string(c.oldest));
    EXPECT_EQ(log.at(c.held - 1).text, std::to_string(c.recorded));
    EXPECT_EQ(log.at(c.held - 1).seq, c.recorded);
}

// With 2000 slots the oldest event left is recorded - 2000 + 1: 2001 records leave number 2 as the
// oldest, and 4999 leave number 3000.
INSTANTIATE_TEST_SUITE_P(Capacity, LineLogRing,
                         ::testing::Values(RingCase{"Empty", 0, 0, 0}, RingCase{"One", 1, 1, 1},
                                           RingCase{"JustFull", 2000, 2000, 1}, RingCase{"OneOver", 2001, 2000, 2},
                                           RingCase{"ManyRoundsOver", 4999, 2000, 3000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogFixture, ClearEmptiesTheRingButSequenceNumbersGoOn)
{
    // Goes 100 past the capacity, so the ring has already wrapped when it is cleared. The next
    // event must still come out at position 0.
    for (int i = 0; i < 2100; ++i)
        log.record(LineKind::Echo, "x");
    log.clear();
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(log.lastSeq(), 2100u);
    log.record(LineKind::Sent, "after");
    log.record(LineKind::Sent, "again");
    EXPECT_EQ(texts(), (std::vector<std::string>{"after", "again"}));
    // 2100 events came before the clear, and the count carries on from there.
    EXPECT_EQ(log.at(0).seq, 2101u);
}

// A runaway text (a line at the wrong speed, a client's junk) keeps its start: the ring
// of 2000 events stays a few megabytes at most, and a slot reused keeps no old capacity.
TEST_F(LogFixture, AnEventKeepsTheStartOfALongTextAndCountsTheRest)
{
    const struct {
        std::size_t size;
        std::size_t kept;
    } cases[] = {{0, 0},
                 {LineLog::MaxTextBytes, LineLog::MaxTextBytes},
                 {LineLog::MaxTextBytes + 1, LineLog::MaxTextBytes},
                 {1 << 20, LineLog::MaxTextBytes}};
    for (const auto& c : cases) {
        std::string text(c.size, 'X');
        // A different first byte tells the start of the text from its end; with X throughout,
        // keeping the wrong part would go unnoticed.
        if (!text.empty())
            text[0] = 'A';
        log.record(LineKind::Reply, text);
        const LineEvent& e = log.at(log.size() - 1);
        EXPECT_EQ(e.text, text.substr(0, c.kept)) << c.size;
        // The number of bytes dropped: 0 at exactly the limit, 1 for one byte more.
        EXPECT_EQ(e.cut, c.size - c.kept) << c.size;
        EXPECT_LE(e.text.capacity(), 2 * LineLog::MaxTextBytes) << c.size;
    }
}

TEST_F(LogFixture, WatchersHearOfEachEventUntilTheyUnwatch)
{
    std::vector<std::string> heardA, heardB;
    // A watcher gets no arguments and looks up the newest event itself, so the log has to store an
    // event before it calls the watchers.
    const int a = log.watch([&] { heardA.push_back(log.at(log.size() - 1).text); });
    log.watch([&] { heardB.push_back(log.at(log.size() - 1).text); });
    log.record(LineKind::Sent, "one");
    log.unwatch(a);
    log.unwatch(a + 100);  // a key never given changes nothing
    log.record(LineKind::Sent, "two");
    EXPECT_EQ(heardA, (std::vector<std::string>{"one"}));
    EXPECT_EQ(heardB, (std::vector<std::string>{"one", "two"}));
}

TEST(LineLogClock, DefaultClockIsTheSystemTimeInMilliseconds)
{
    LineLog log;
    log.record(LineKind::PortClosed, {});
    // Some time after 2020 and before 2100: milliseconds, not seconds or microseconds.
    EXPECT_GT(log.at(0).msSinceEpoch, 1'577'836'800'000);
    // A current time is about 1.7e12 in milliseconds; in seconds it would miss the lower bound, in
    // microseconds the upper one.
    EXPECT_LT(log.at(0).msSinceEpoch, 4'102'444'800'000);
}

struct EscapeCase {
    const char* name;
    // A std::string and not a plain pointer, because the Nul row has a zero byte inside and needs
    // its length of 3 given.
    std::string bytes;
    std::string shown;
};

class LineBytes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(LineBytes, ShowEveryByteReadably) { EXPECT_EQ(EscapeLineBytes(GetParam().bytes), GetParam().shown); }

// The backslash is doubled so that the output stays unambiguous: the four typed characters \x41
// show as \\x41, while a real control byte shows with a single backslash.
INSTANTIATE_TEST_SUITE_P(Escape, LineBytes,
                         ::testing::Values(EscapeCase{"Plain", "VA~KEY5", "VA~KEY5"}, EscapeCase{"Empty", "", ""},
                                           EscapeCase{"CarriageReturnLineFeed", "NG\r\n", "NG\\x0D\\x0A"},
                                           EscapeCase{"Nul", std::string("a\0b", 3), "a\\x00b"},
                                           EscapeCase{"HighBytes", "\xEF\xBB\xBF\x7F", "\\xEF\\xBB\\xBF\\x7F"},
                                           EscapeCase{"Backslash", "a\\x41", "a\\\\x41"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineKindNames, EveryKindHasItsOwnName)
{
    // Kept by hand: a new LineKind is checked only once it is added to this list.
    const LineKind kinds[] = {LineKind::Sent,     LineKind::Echo,         LineKind::Reply,      LineKind::NG,
                              LineKind::TimedOut, LineKind::PortOpened,   LineKind::PortClosed, LineKind::PortVanished,
                              LineKind::Waiting,  LineKind::WaitOver,     LineKind::Network,    LineKind::LineTooLong,
                              LineKind::NoAnswer, LineKind::AnswersAgain, LineKind::PortNotice};
    std::vector<std::string> names;
    for (LineKind k : kinds) {
        const std::string name = LineKindName(k);
        EXPECT_NE(name, "?");
        EXPECT_LE(name.size(), 13u) << name << ": wider than the log's column";
        // Comparing with the names collected so far covers each pair once.
        for (const std::string& other : names)
            EXPECT_NE(name, other);
        names.push_back(name);
    }
}

}  // namespace
