// SPDX-License-Identifier: GPL-3.0-or-later
// Recalling a list row onto a side: the operations the tables window uses, as the exact
// lines they queue on a fake link; what is refused or skipped, and why.
#include "ListTerms.h"

#include "FakePort.h"
#include "FrequencyText.h"
#include "PanelLink.h"
#include "QueuedLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// One recall and what it must lead to: the text fields fill a list row, side says where it is
// recalled, and lines and note are compared with the queue and with the plan's note.
struct RecallCase {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores, as GoogleTest demands.
    const char* name;
    const char* frequency;
    const char* mode;
    const char* toneMode;  // CHIRP's Tone column
    // Counts only with TSQL: SubWithAmAndDcs fills in 88.5 too, yet expects no tone line.
    const char* cToneFreq;
    const char* dtcsCode;
    Side side;
    // Empty means nothing may be queued, even if mode and tone are valid, as in AboveTheRange.
    Lines lines;
    // Empty when nothing was skipped or refused; "Tone" queues no squelch lines but counts as
    // neither.
    const char* note;
};

class ListRecallLines : public ::testing::TestWithParam<RecallCase> {
protected:
    // Reads the link's queue; the test never ticks the engine, so the lines are compared as
    // SendRecall left them.
    Lines queued() const { return QueuedLines(engine.link()); }

    FakeSerialPort port;
    FakeClock clock;
    // Built from port and clock and handed to receiver, so these members must keep their order.
    LinkEngine engine{LinkProfile::Tables(), port, clock};
    Receiver receiver{engine};
};

TEST_P(ListRecallLines, QueuesTheTuningThenModeThenSquelch)
{
    const RecallCase& c = GetParam();
    FrequencyRow row;
    row.name = "Row";
    row.frequency = c.frequency;
    row.mode = c.mode;
    row.toneMode = c.toneMode;
    row.cToneFreq = c.cToneFreq;
    row.dtcsCode = c.dtcsCode;
    // The side matters already in planning: USB is kept for Main but skipped for Sub.
    const ListRecall plan = PlanRecall(row, c.side);
    SendRecall(receiver, c.side, plan);
    EXPECT_EQ(queued(), c.lines);
    EXPECT_EQ(plan.note(), c.note);
}

// A frequency line carries the side digit, then ten digits of hertz: 145.5 on Main gives 0 and
// 0145500000. Tone 88.5 has position 8 but is sent as 009, one higher, while DCS 754 has position
// 103 and is sent as 103. A skipped mode or tone drops only its own lines; a refused frequency
// drops them all.
INSTANTIATE_TEST_SUITE_P(
    List, ListRecallLines,
    ::testing::Values(
        RecallCase{"MainWithModeAndTone",
                   "145.5",
                   "FM",
                   "TSQL",
                   "88.5",
                   "023",
                   Side::Main,
                   {"VA~FW00145500000", "VA~MOD0", "VA~MOD0FM", "VA~ST0TSQ", "VA~TSQ0009", "VA~TSQ0"},
                   ""},
        RecallCase{"SubWithAmAndDcs",
                   "433.125",
                   "AM",
                   "DTCS",
                   "88.5",
                   "754",
                   Side::Sub,
                   {"VA~FW10433125000", "VA~MOD1", "VA~MOD1AM", "VA~ST1DCS", "VA~DCS1103", "VA~DCS1"},
                   ""},
        RecallCase{"SubSkipsUsb",
                   "7.074",
                   "USB",
                   "",
                   "",
                   "",
                   Side::Sub,
                   {"VA~FW10007074000", "VA~MOD1"},
                   "USB skipped: SUB has FM, AM only"},
        RecallCase{
            "MainTakesUsb", "7.074", "USB", "", "", "", Side::Main, {"VA~FW00007074000", "VA~MOD0", "VA~MOD0USB"}, ""},
        RecallCase{"TopOfTheRange",
                   "1240.000000",
                   "NFM",
                   "",
                   "",
                   "",
                   Side::Main,
                   {"VA~FW01240000000", "VA~MOD0", "VA~MOD0FM"},
                   ""},
        RecallCase{"ToneTheReceiverLacks",
                   "145.5",
                   "",
                   "TSQL",
                   "88.0",
                   "",
                   Side::Main,
                   {"VA~FW00145500000", "VA~MOD0"},
                   "tone 88.0 skipped: no such tone"},
        RecallCase{"ToneSentOnlySquelchesNothing",
                   "145.5",
                   "",
                   "Tone",
                   "88.5",
                   "",
                   Side::Main,
                   {"VA~FW00145500000", "VA~MOD0"},
                   ""},
        RecallCase{
            "AboveTheRange", "1400", "FM", "TSQL", "88.5", "", Side::Main, {}, "not sent: above 1300 MHz, its highest"},
        RecallCase{"BelowTheRange", "0.05", "AM", "", "", "", Side::Sub, {}, "not sent: below 0.1 MHz, its lowest"},
        RecallCase{"NoFrequency", "", "FM", "", "", "", Side::Main, {}, "not sent: no frequency"}),
    [](const auto& info) { return std::string(info.param.name); });

// The comma case's reason is the frequency box's own wording.
TEST(ListFrequencyProblem, IsTheTypedFrequencyRuleFirst)
{
    EXPECT_EQ(ListFrequencyProblem("145,5"), TypedFrequencyProblem("145,5"));
    // Without this, the comparison above would also pass if both functions found nothing wrong.
    EXPECT_FALSE(ListFrequencyProblem("145,5").empty());
    // Both ends of the range are themselves allowed.
    EXPECT_EQ(ListFrequencyProblem("1300"), "");
    EXPECT_EQ(ListFrequencyProblem("0.1"), "");
}

TEST(ListTerms, PositionsAreTheReceiversLists)
{
    EXPECT_EQ(TonePosition("67.0"), 0);
    // A trailing zero makes no difference, nor does a missing leading zero in the DCS code 23
    // below.
    EXPECT_EQ(TonePosition("88.50"), 8);
    EXPECT_EQ(TonePosition("250.3"), 38);
    // A tone between two listed ones gets no position rather than its neighbour's.
    EXPECT_EQ(TonePosition("88.0"), std::nullopt);
    EXPECT_EQ(DcsPosition("023"), 0);
    EXPECT_EQ(DcsPosition("23"), 0);
    EXPECT_EQ(DcsPosition("754"), 103);
    EXPECT_EQ(DcsPosition("024"), std::nullopt);
    // Each mode must survive the way to its list name and back.
    for (Mode mode : {Mode::FM, Mode::WFM, Mode::AM, Mode::LSB, Mode::USB, Mode::CW})
        EXPECT_EQ(ReceiverModeOf(ListModeOf(mode)), mode);
    EXPECT_EQ(ReceiverModeOf(ListMode::None), std::nullopt);
}

}  // namespace
