// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver API against the link engine on a fake port: each operation queues exactly
// its lines, replies are read into the state, and refusals come out typed.
#include "Receiver.h"
#include "FakePort.h"
#include "PacedRequest.h"
#include "PanelLink.h"
#include "QueuedLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Checks the receiver in both directions. Operations run on a receiver built over a link engine, a
// fake port and a fake clock, and the lines left in the engine's queue are compared with the
// expected ones. Replies are handed straight to the receiver together with the command they
// answer, and the tests look at the news its observers get and at the state kept for each side.
// Most checks are tables of cases run by one parameterised body. The last part needs no receiver:
// it builds paced requests and works out from a bare line which side and fact it is about.
class ReceiverTest : public ::testing::Test {
protected:
    // What waits to be sent, in order.
    Lines queued() const { return QueuedLines(engine.link()); }

    // Members are built in the order they are declared, so the port and clock must come before the
    // engine made from them, and the engine before the receiver. Reordering them would hand over
    // objects not yet constructed.
    FakeSerialPort port;
    FakeClock clock;
    LinkEngine engine{LinkProfile::Tables(), port, clock};
    Receiver receiver{engine};
};

// One row: the operation to run on a fresh receiver and the whole queue it must leave, in order.
// An empty list means that nothing may be queued.
struct OperationCase {
    const char* name;
    std::function<void(Receiver&)> operate;
    Lines lines;
};

class ReceiverOperation : public ReceiverTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(ReceiverOperation, QueuesExactlyItsLines)
{
    // The engine is not ticked here, so nothing leaves the queue and the comparison sees every
    // line the operation produced.
    GetParam().operate(receiver);
    EXPECT_EQ(queued(), GetParam().lines);
}

// The digit after the command word is the side, 0 for main and 1 for sub. A tuning adds the
// frequency in Hz as ten digits with leading zeros, so 145.5 typed for main becomes 0 and
// 0145500000. Digits below one Hz are cut, not rounded: 433.1234567 gives 0433123456.
// 10,000,000,000 would need eleven digits, so that tuning returns false.
INSTANTIATE_TEST_SUITE_P(
    Receiver, ReceiverOperation,
    ::testing::Values(
        OperationCase{"TypedTuningReadsTheModeBack",
                      [](Receiver& r) { r.tuneTyped(Side::Main, "145.5"); },
                      {"VA~FW00145500000", "VA~MOD0"}},
        OperationCase{"TypedTuningKeepsTheTypedDigits",
                      [](Receiver& r) { r.tuneTyped(Side::Sub, "433.1234567"); },
                      {"VA~FW10433123456", "VA~MOD1"}},
        OperationCase{"TuningReadsTheFrequencyBackWhenAsked",
                      [](Receiver& r) {
                          // With this hook answering true the frequency query is queued as well,
                          // after the mode query. The other tuning rows leave the hook alone and
                          // expect the mode query only.
                          r.tuningReadsFrequencyBack = [] { return true; };
                          r.tuneTyped(Side::Sub, "80");
                      },
                      {"VA~FW10080000000", "VA~MOD1", "VA~FR1"}},
        OperationCase{
            "TuningByHz", [](Receiver& r) { r.tune(Side::Main, 1'299'999'999); }, {"VA~FW01299999999", "VA~MOD0"}},
        OperationCase{"TuningBeyondTheFieldQueuesNothing",
                      [](Receiver& r) { EXPECT_FALSE(r.tune(Side::Main, 10'000'000'000)); },
                      {}},
        OperationCase{"NewerTuningOvertakesOneNotYetSent",
                      [](Receiver& r) {
                          r.tune(Side::Main, 145'500'000);
                          r.tune(Side::Sub, 80'000'000);
                          // The new main tuning takes the place of the waiting 145.5 MHz one,
                          // ahead of the sub tuning queued in between. Its mode query is not
                          // queued twice, so four lines remain instead of six.
                          r.tune(Side::Main, 145'600'000);
                      },
                      {"VA~FW00145600000", "VA~MOD0", "VA~FW10080000000", "VA~MOD1"}},
        OperationCase{"Volume", [](Receiver& r) { r.setVolume(Side::Sub, 7); }, {"VA~VOL107"}},
        OperationCase{"Squelch", [](Receiver& r) { r.setLevel(Side::Main, Level::Squelch, 9); }, {"VA~SQL009"}},
        OperationCase{"MainMode", [](Receiver& r) { r.setMode(Side::Main, Mode::WFM); }, {"VA~MOD0WFM"}},
        OperationCase{"SubMode", [](Receiver& r) { r.setMode(Side::Sub, Mode::AM); }, {"VA~MOD1AM"}},
        OperationCase{"ToneIsReadBack", [](Receiver& r) { r.setTone(Side::Main, 0); }, {"VA~TSQ0001", "VA~TSQ0"}},
        OperationCase{"DcsIsReadBack", [](Receiver& r) { r.setDcs(Side::Sub, 103); }, {"VA~DCS1103", "VA~DCS1"}},
        OperationCase{"TrainIsReadBack", [](Receiver& r) { r.setTrain(Side::Main, 28); }, {"VA~TRN0028", "VA~TRN0"}},
        OperationCase{"SquelchType", [](Receiver& r) { r.setSquelchType(Side::Sub, SquelchType::Rtsq); }, {"VA~ST1SQ"}},
        OperationCase{"AudioOutput", [](Receiver& r) { r.setOutput(Output::Audio); }, {"VA~DETOF", "VA~SDROF"}},
        OperationCase{"DetectorOutput", [](Receiver& r) { r.setOutput(Output::Detector); }, {"VA~SDROF", "VA~DETON"}},
        OperationCase{"IqOutput", [](Receiver& r) { r.setOutput(Output::Iq); }, {"VA~DETOF", "VA~SDRON"}},
        OperationCase{"Keys",
                      [](Receiver& r) {
                          r.press(DigitKey(0));
                          r.press(Key::Point);
                          r.press(Key::Enter);
                          r.press(Key::Vpm);
                          r.press(Key::RightKnob);
                          r.press(Key::Monitor);
                      },
                      {"VA~KEY0", "VA~KEY.", "VA~KEYENT", "VA~KEYVPM", "VA~KEYR", "VA~KEYMONI"}},
        OperationCase{"Knobs",
                      [](Receiver& r) {
                          // After the knob digit comes the ring letter and then the direction
                          // letter: 0LD is left knob, lower ring, down.
                          r.turn(Knob::Left, Ring::Lower, Direction::Down);
                          r.turn(Knob::Right, Ring::Upper, Direction::Up);
                      },
                      {"VA~DIAL0LD", "VA~DIAL1UU"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverTest, ATuningByHzWaitsUntilItIsSent)
{
    // Unlike the other tests, this one lets the engine send, so the port is open and counts as
    // chosen before the first tick.
    port.opened = true;
    engine.isPortChosen = [] { return true; };
    receiver.tune(Side::Sub, 145'500'000);
    EXPECT_TRUE(receiver.tuningWaits(Side::Sub));
    EXPECT_FALSE(receiver.tuningWaits(Side::Main));
    // Ticking stops as soon as something reaches the port. The limit of four makes the test fail
    // at the next check instead of looping for ever when nothing is sent.
    for (int i = 0; i < 4 && port.lines().empty(); ++i)
        engine.tick();
    ASSERT_EQ(port.lines(), Lines{"VA~FW10145500000"});
    // The wait ends when the tuning line itself goes out, although its mode query is still in the
    // queue.
    EXPECT_FALSE(receiver.tuningWaits(Side::Sub));
    // Sent, it is not overtaken: the next step queues its own tuning.
    receiver.tune(Side::Sub, 145'600'000);
    // The first mode query belongs to the tuning already sent. The new tuning goes behind it with
    // a query of its own, so the mode is also read after the second change.
    EXPECT_EQ(queued(), (Lines{"VA~MOD1", "VA~FW10145600000", "VA~MOD1"}));
}

// One reply to one query: the side and fact the news must name, whether a value could be read from
// the text, and a check of that side's state afterwards.
struct StateCase {
    const char* name;
    const char* command;
    const char* reply;
    Side side;
    Fact fact;
    bool valueRead;
    std::function<void(const SideState&)> check;
};

class ReceiverStateFromReply : public ReceiverTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ReceiverStateFromReply, ReadsTheValueIntoItsSide)
{
    const StateCase& c = GetParam();
    std::vector<ReplyNews> told;
    receiver.observe([&told](const ReplyNews& news) { told.push_back(news); });
    receiver.takeReply(c.command, c.reply);
    // One reply makes exactly one piece of news, also when its text holds no usable value.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].fact, c.fact);
    EXPECT_EQ(told[0].side, c.side);
    EXPECT_EQ(told[0].valueRead, c.valueRead);
    // A reply that cannot be read is not a refusal; only valueRead tells the two outcomes of these
    // rows apart.
    EXPECT_FALSE(told[0].refusal);
    c.check(receiver.state().side(c.side));
    // The other side heard nothing.
    const SideState& other = receiver.state().side(c.side == Side::Main ? Side::Sub : Side::Main);
    EXPECT_TRUE(other.frequencyText.empty());
    EXPECT_FALSE(other.volume || other.mode || other.tone || other.squelchType);
}

// Tones are shifted by one on the wire: setting tone 0 sends 001, so a reply of 000 reads as -1,
// no tone. DCS 103 and train 28 go through unchanged. WFM is a mode main can be set to, but as a
// reply for sub it counts as no value.
INSTANTIATE_TEST_SUITE_P(
    Receiver, ReceiverStateFromReply,
    ::testing::Values(StateCase{"FrequencyAsItCameAndInHz", "VA~FR0", " 145.500000", Side::Main, Fact::Frequency, true,
                                [](const SideState& s) {
                                    // The text is kept exactly as received, leading space
                                    // included, while the Hz value is worked out from the MHz it
                                    // shows.
                                    EXPECT_EQ(s.frequencyText, " 145.500000");
                                    EXPECT_EQ(s.frequencyHz, 145'500'000);
                                }},
                      StateCase{"FrequencyTextWithoutAValue", "VA~FR1", "NOISE", Side::Sub, Fact::Frequency, false,
                                [](const SideState& s) {
                                    // Text that is no number is still stored for display, but
                                    // leaves the Hz value unset.
                                    EXPECT_EQ(s.frequencyText, "NOISE");
                                    EXPECT_FALSE(s.frequencyHz);
                                }},
                      StateCase{"Volume", "VA~VOL1", "12", Side::Sub, Fact::Volume, true,
                                [](const SideState& s) { EXPECT_EQ(s.volume, 12); }},
                      StateCase{"VolumeOutOfRangeIsNoValue", "VA~VOL0", "31", Side::Main, Fact::Volume, false,
                                [](const SideState& s) { EXPECT_FALSE(s.volume); }},
                      StateCase{"Squelch", "VA~SQL0", "09", Side::Main, Fact::Squelch, true,
                                [](const SideState& s) { EXPECT_EQ(s.squelch, 9); }},
                      StateCase{"SubMode", "VA~MOD1", "AM", Side::Sub, Fact::Mode, true,
                                [](const SideState& s) { EXPECT_EQ(s.mode, Mode::AM); }},
                      StateCase{"ModeTheSideDoesNotTake", "VA~MOD1", "WFM", Side::Sub, Fact::Mode, false,
                                [](const SideState& s) { EXPECT_FALSE(s.mode); }},
                      StateCase{"NoTone", "VA~TSQ0", "000", Side::Main, Fact::Tone, true,
                                [](const SideState& s) { EXPECT_EQ(s.tone, -1); }},
                      StateCase{"Dcs", "VA~DCS1", "103", Side::Sub, Fact::Dcs, true,
                                [](const SideState& s) { EXPECT_EQ(s.dcs, 103); }},
                      StateCase{"Train", "VA~TRN0", "28", Side::Main, Fact::Train, true,
                                [](const SideState& s) { EXPECT_EQ(s.train, 28); }},
                      StateCase{"SquelchTypeSqIsRtsq", "VA~ST1", "SQ", Side::Sub, Fact::SquelchType, true,
                                [](const SideState& s) { EXPECT_EQ(s.squelchType, SquelchType::Rtsq); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverTest, AReplyWithoutAValueKeepsTheLastOne)
{
    receiver.takeReply("VA~VOL0", "15");
    // 31 is out of range for a volume, so the 15 read before stays. Only forgetState empties the
    // field again.
    receiver.takeReply("VA~VOL0", "31");
    EXPECT_EQ(receiver.state().side(Side::Main).volume, 15);
    receiver.forgetState();
    EXPECT_FALSE(receiver.state().side(Side::Main).volume);
}

TEST_F(ReceiverTest, SettingsKeysAndKnobsReadNothing)
{
    std::vector<ReplyNews> told;
    receiver.observe([&told](const ReplyNews& news) { told.push_back(news); });
    // VA~VOL015 carries a value after the side digit, which makes it a setting; the bare VA~VOL0
    // would be a query whose reply is read.
    for (const char* command : {"VA~VOL015", "VA~KEYENT", "VA~DIAL0LD", "VA~DETON"})
        receiver.takeReply(command, "OK");
    // Observers are told of these replies too, one piece of news each, but with no fact in it.
    ASSERT_EQ(told.size(), 4u);
    for (const ReplyNews& news : told) {
        EXPECT_FALSE(news.fact);
        EXPECT_FALSE(news.refusal);
    }
}

// One refused command and what the refusal must say. A row with a side fills exactly one of query
// and setting; rows for keys, knobs and outputs leave both empty.
struct RefusalCase {
    const char* name;
    const char* command;
    std::string words;
    std::optional<Fact> query;
    std::optional<Fact> setting;
    std::optional<Side> side;
    std::optional<long long> tunedHz;
};

class ReceiverRefusal : public ReceiverTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ReceiverRefusal, ComesOutTyped)
{
    const RefusalCase& c = GetParam();
    std::optional<Refusal> told;
    // Each piece of news overwrites the last, so the fields must be compared before the second
    // reply below, whose news would replace the refusal.
    receiver.observe([&told](const ReplyNews& news) { told = news.refusal; });
    receiver.takeReply(c.command, "NG");
    ASSERT_TRUE(told);
    EXPECT_EQ(told->words, c.words);
    EXPECT_EQ(told->query, c.query);
    EXPECT_EQ(told->setting, c.setting);
    EXPECT_EQ(told->side, c.side);
    EXPECT_EQ(told->tunedHz, c.tunedHz);
    if (c.side) {
        // Reading the setting here relies on the table: a row that names a side without a query
        // must name a setting.
        const Fact fact = c.query ? *c.query : *c.setting;
        EXPECT_TRUE(receiver.state().side(*c.side).isRefused(fact));
        // Its next answer that is no refusal takes the mark away.
        receiver.takeReply(c.command, "OK");
        // The answer need not hold a value. In the Query row OK is no frequency, yet it clears the
        // mark.
        EXPECT_FALSE(receiver.state().side(*c.side).isRefused(fact));
    }
}

// A full ten-digit field is turned back into MHz and also given as tunedHz: 0145500000 becomes
// 145.500000 MHz. The odd field 145.5 is repeated as it stands, without a unit and without a
// tunedHz.
INSTANTIATE_TEST_SUITE_P(
    Receiver, ReceiverRefusal,
    ::testing::Values(
        RefusalCase{
            "Tuning", "VA~FW10145500000", "SUB frequency 145.500000 MHz", {}, Fact::Frequency, Side::Sub, 145'500'000},
        RefusalCase{"TuningWithAnOddField", "VA~FW0145.5", "MAIN frequency 145.5", {}, Fact::Frequency, Side::Main, {}},
        RefusalCase{"Volume", "VA~VOL015", "MAIN volume 15", {}, Fact::Volume, Side::Main, {}},
        RefusalCase{"SquelchType", "VA~ST1DCS", "SUB tone squelch type DCS", {}, Fact::SquelchType, Side::Sub, {}},
        RefusalCase{"Query", "VA~FR1", "SUB frequency", Fact::Frequency, {}, Side::Sub, {}},
        RefusalCase{"Key", "VA~KEY5", "key 5", {}, {}, {}, {}},
        RefusalCase{"Knob", "VA~DIAL1UD", "right knob upper ring down", {}, {}, {}, {}},
        RefusalCase{"Output", "VA~SDRON", "I/Q output on", {}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverTest, AForgottenObserverHearsNoMore)
{
    int heard = 0;
    // The number returned by observe is what forget needs to remove this observer. The same reply
    // is given before and after, so a count of 1 shows that only the first was heard.
    const int id = receiver.observe([&heard](const ReplyNews&) { ++heard; });
    receiver.takeReply("VA~FR0", "145.500000");
    receiver.forget(id);
    receiver.takeReply("VA~FR0", "145.500000");
    EXPECT_EQ(heard, 1);
}

// One way to build a request, with the line, the queries to follow it and the subject it must
// have. An empty line marks a row where no request may be built.
struct PacedCase {
    const char* name;
    std::function<std::optional<PacedRequest>()> make;
    std::string line;
    Lines readBacks;
    RequestSubject subject;
};

class PacedRequestLines : public ::testing::TestWithParam<PacedCase> {};

TEST_P(PacedRequestLines, AreTheLinesTheNetworkSends)
{
    const PacedCase& c = GetParam();
    const auto request = c.make();
    // Rows that expect no request end here, since there is nothing to look into.
    if (c.line.empty()) {
        EXPECT_FALSE(request);
        return;
    }
    ASSERT_TRUE(request);
    EXPECT_EQ(request->line, c.line);
    EXPECT_EQ(request->readBacks, c.readBacks);
    EXPECT_EQ(request->subject, c.subject);
    // The link hands the line back with its reply: it must be known for the request's.
    EXPECT_EQ(SubjectOf(request->line), request->subject);
}

// The last argument of PacedTuning says whether the frequency is polled anyway: with true no query
// follows, with false VA~FR1 does. 9,999,999,999 Hz is the largest value that fits the ten digits;
// one more, or a negative one, builds nothing. The flag closing each subject is false for a query
// and true for a setting.
INSTANTIATE_TEST_SUITE_P(
    Receiver, PacedRequestLines,
    ::testing::Values(
        PacedCase{"Query",
                  [] { return PacedQuery(Side::Sub, Fact::SquelchType); },
                  "VA~ST1",
                  {},
                  {Side::Sub, Fact::SquelchType, false}},
        PacedCase{"TuningWhilePolled",
                  [] { return PacedTuning(Side::Main, 145'500'000, true); },
                  "VA~FW00145500000",
                  {},
                  {Side::Main, Fact::Frequency, true}},
        PacedCase{"TuningReadBackWithoutPolls",
                  [] { return PacedTuning(Side::Sub, 9'999'999'999, false); },
                  "VA~FW19999999999",
                  {"VA~FR1"},
                  {Side::Sub, Fact::Frequency, true}},
        PacedCase{"TuningBeyondTheField", [] { return PacedTuning(Side::Main, 10'000'000'000, true); }, "", {}, {}},
        PacedCase{"NegativeTuning", [] { return PacedTuning(Side::Main, -1, true); }, "", {}, {}},
        PacedCase{"Mode",
                  [] { return PacedModeSetting(Side::Main, Mode::USB); },
                  "VA~MOD0USB",
                  {"VA~MOD0"},
                  {Side::Main, Fact::Mode, true}},
        PacedCase{"Squelch",
                  [] { return PacedLevelSetting(Side::Sub, Level::Squelch, 4); },
                  "VA~SQL104",
                  {"VA~SQL1"},
                  {Side::Sub, Fact::Squelch, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// The lines the windows send come back with their replies too: a key, a knob or an
// output is about no fact, and a setting of any value is about its fact.
TEST(RequestSubjectOfLine, IsTheFactItReadsOrSets)
{
    // What follows the side digit decides the flag: VA~MOD1 ends there and is a query, while
    // VA~VOL020 goes on with 20 and is a setting. An empty line has no subject either.
    const std::pair<const char*, std::optional<RequestSubject>> cases[] = {
        {"VA~MOD1", RequestSubject{Side::Sub, Fact::Mode, false}},
        {"VA~TSQ0", RequestSubject{Side::Main, Fact::Tone, false}},
        {"VA~VOL020", RequestSubject{Side::Main, Fact::Volume, true}},
        {"VA~ST1DCS", RequestSubject{Side::Sub, Fact::SquelchType, true}},
        {"VA~KEYENT", std::nullopt},
        {"VA~DIAL0LD", std::nullopt},
        {"VA~DETON", std::nullopt},
        {"", std::nullopt}};
    for (const auto& [line, subject] : cases)
        EXPECT_EQ(SubjectOf(line), subject) << line;
}

}  // namespace
