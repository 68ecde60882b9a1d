// SPDX-License-Identifier: GPL-3.0-or-later
// The web panel's messages: the state a page is sent, and each operation a page sends put
// through the real receiver on a fake port as exactly the lines a click would queue;
// anything else queues nothing.
#include "WebPanelMessages.h"
#include "FakePort.h"
#include "FrequencyText.h"
#include "PanelLink.h"
#include "QueuedLines.h"
#include "Receiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Sets a real Receiver on a LinkEngine whose port and clock are fakes, so a test can feed replies
// in by hand and read back the lines waiting in the link's queue.
class WebPanelMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first index is the side, 0 for MAIN and 1 for SUB; the second is the slot less one.
        // So [1][9] is SUB slot 10, and the two entries cover the first and last slot.
        presets[0][0] = {"Tower", "118.100"};
        presets[1][9] = {"Marine 16", "156.8"};
    }

    Lines queued() const { return QueuedLines(engine.link()); }
    // Builds the message from the fixture's current members at each call, so a test can call it
    // again after an operation and see the change.
    std::string state(const std::string& link = {}) const
    {
        return StateMessage({receiver.state(), set, presets, link});
    }

    // The order of these members matters: the engine is built on the port and the clock, and the
    // receiver on the engine, so each must exist before the next and outlive it.
    FakeSerialPort port;
    FakeClock clock;
    LinkEngine engine{LinkProfile::Tables(), port, clock};
    Receiver receiver{engine};
    std::array<SidePresets, 2> presets;
    // What pages have set, by side. ApplyPageOp() is handed it along with the receiver, and
    // StateMessage() reads it back.
    std::array<SetValues, 2> set{};
};

// Slots 2 to 9 are free on both sides, so both halves of the expected message share this text;
// slots 1 and 10 are written out where they differ.
const std::string kFreePresets = R"({"frequency":"","name":"","slot":2},{"frequency":"","name":"","slot":3},)"
                                 R"({"frequency":"","name":"","slot":4},{"frequency":"","name":"","slot":5},)"
                                 R"({"frequency":"","name":"","slot":6},{"frequency":"","name":"","slot":7},)"
                                 R"({"frequency":"","name":"","slot":8},{"frequency":"","name":"","slot":9})";

TEST_F(WebPanelMessagesTest, StateBeforeAnythingIsRead)
{
    // The text is compared whole, so the alphabetical order of the fields counts too. A mode,
    // squelch or volume not yet read is null, while an unread frequency is an empty string. Each
    // side lists its own modes: SUB has just FM and AM.
    EXPECT_EQ(state("no answer on COM3"),
              R"({"link":"no answer on COM3","sides":[)"
              R"({"frequency":"","mode":null,"modes":["FM","WFM","AM","LSB","USB","CW"],)"
              R"("presets":[{"frequency":"118.100","name":"Tower","slot":1},)"
                  + kFreePresets
                  + R"(,{"frequency":"","name":"","slot":10}],)"
                    R"("side":"MAIN","squelch":null,"volume":null},)"
                    R"({"frequency":"","mode":null,"modes":["FM","AM"],)"
                    R"("presets":[{"frequency":"","name":"","slot":1},)"
                  + kFreePresets
                  + R"(,{"frequency":"156.8","name":"Marine 16","slot":10}],)"
                    R"("side":"SUB","squelch":null,"volume":null}],"type":"state"})");
}

TEST_F(WebPanelMessagesTest, StateCarriesWhatWasReadAndThenWhatWasSet)
{
    // The last digit of the query names the side, so VOL0 is MAIN and SQL1 is SUB. Levels become
    // numbers, "03" turning into 3, but the frequency stays text and keeps its leading zero.
    receiver.takeReply("VA~FR0", "0145.625000");
    receiver.takeReply("VA~VOL0", "12");
    receiver.takeReply("VA~SQL1", "03");
    receiver.takeReply("VA~MOD0", "FM");
    std::string s = state();
    EXPECT_NE(s.find(R"("frequency":"0145.625000","mode":"FM",)"), std::string::npos) << s;
    EXPECT_NE(s.find(R"("side":"MAIN","squelch":null,"volume":12})"), std::string::npos) << s;
    EXPECT_NE(s.find(R"("side":"SUB","squelch":3,"volume":null})"), std::string::npos) << s;
    // An empty result means the operation was accepted. No reply is fed in afterwards, so the 20
    // and the AM in the next state come from what was set and take the place of the 12 and the FM
    // that were read.
    ASSERT_FALSE(ApplyPageOp(*ParsePageOp(R"({"op":"volume","side":"MAIN","value":20})"), receiver, presets, set));
    ASSERT_FALSE(ApplyPageOp(*ParsePageOp(R"({"op":"mode","side":"MAIN","mode":"AM"})"), receiver, presets, set));
    s = state();
    EXPECT_NE(s.find(R"("frequency":"0145.625000","mode":"AM",)"), std::string::npos) << s;
    EXPECT_NE(s.find(R"("side":"MAIN","squelch":null,"volume":20})"), std::string::npos) << s;
}

TEST_F(WebPanelMessagesTest, RefusalNamesTheSideWhenThereIsOne)
{
    // Without a side the field is left out altogether, not sent as null.
    EXPECT_EQ(RefusalMessage(Side::Sub, "SUB volume 15"), R"({"side":"SUB","type":"refusal","words":"SUB volume 15"})");
    EXPECT_EQ(RefusalMessage(std::nullopt, "key ENT"), R"({"type":"refusal","words":"key ENT"})");
}

// One message from a page and the lines it must queue. An empty list also says that the message
// must not parse.
struct OpCase {
    const char* name;
    const char* message;
    Lines lines;
};

class WebPageOp : public WebPanelMessagesTest, public ::testing::WithParamInterface<OpCase> {};

TEST_P(WebPageOp, QueuesExactlyTheLinesOfAClick)
{
    const auto op = ParsePageOp(GetParam().message);
    // A rejected message has nothing to apply, but the checks below still run and prove that the
    // queue stayed empty.
    if (op) {
        EXPECT_FALSE(ApplyPageOp(*op, receiver, presets, set));
    }
    // Ties the two outcomes together: a case without lines has to be turned away by ParsePageOp()
    // itself. Text that parses but is refused when applied, such as a badly typed frequency,
    // therefore needs its own test below.
    EXPECT_EQ(op.has_value(), !GetParam().lines.empty());
    EXPECT_EQ(queued(), GetParam().lines);
}

// Tuning MAIN to 145.625 gives VA~FW, side 0 and the frequency in hertz as ten digits, 0145625000,
// followed by VA~MOD0, which asks for the mode because it carries none. Levels are padded to two
// digits, so squelch 3 on SUB is VA~SQL103. A number may be written 30.0 as long as it is whole,
// and the order of the fields is free, but an extra or missing field rejects the message. The
// names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    WebPanelMessages, WebPageOp,
    ::testing::Values(
        OpCase{"DigitKey", R"({"op":"key","key":"5"})", {"VA~KEY5"}},
        OpCase{"PointKey", R"({"op":"key","key":"."})", {"VA~KEY."}},
        OpCase{"VpmKey", R"({"op":"key","key":"V/P/M"})", {"VA~KEYVPM"}},
        OpCase{"KnobTop", R"({"op":"key","key":"Right knob top"})", {"VA~KEYR"}},
        OpCase{"SideKey", R"({"op":"key","key":"MONI"})", {"VA~KEYMONI"}},
        OpCase{"Turn", R"({"op":"turn","knob":"left","ring":"lower","direction":"down"})", {"VA~DIAL0LD"}},
        OpCase{"TurnRightUpperUp", R"({"direction":"up","ring":"upper","knob":"right","op":"turn"})", {"VA~DIAL1UU"}},
        OpCase{"Tune", R"({"op":"tune","side":"MAIN","text":"145.625"})", {"VA~FW00145625000", "VA~MOD0"}},
        OpCase{"TuneSub", R"({"op":"tune","side":"SUB","text":" 80 "})", {"VA~FW10080000000", "VA~MOD1"}},
        OpCase{"Volume", R"({"op":"volume","side":"MAIN","value":12})", {"VA~VOL012"}},
        OpCase{"VolumeTop", R"({"op":"volume","side":"SUB","value":30.0})", {"VA~VOL130"}},
        OpCase{"Squelch", R"({"op":"squelch","side":"SUB","value":3})", {"VA~SQL103"}},
        OpCase{"SquelchZero", R"({"op":"squelch","side":"MAIN","value":0})", {"VA~SQL000"}},
        OpCase{"Mode", R"({"op":"mode","side":"MAIN","mode":"AM"})", {"VA~MOD0AM"}},
        OpCase{"WideFmOnMain", R"({"op":"mode","side":"MAIN","mode":"WFM"})", {"VA~MOD0WFM"}},
        OpCase{"Preset", R"({"op":"preset","side":"MAIN","slot":1})", {"VA~FW00118100000", "VA~MOD0"}},
        OpCase{"PresetTen", R"({"op":"preset","side":"SUB","slot":10})", {"VA~FW10156800000", "VA~MOD1"}},
        // Anything else reaches nothing.
        OpCase{"NotJson", "key 5", {}}, OpCase{"Empty", "", {}}, OpCase{"AnArray", R"([{"op":"key","key":"5"}])", {}},
        OpCase{"UnknownOp", R"({"op":"reboot"})", {}}, OpCase{"OpNotAText", R"({"op":1,"key":"5"})", {}},
        OpCase{"UnknownKey", R"({"op":"key","key":"CLR"})", {}},
        OpCase{"KeyByEnumName", R"({"op":"key","key":"Digit5"})", {}},
        OpCase{"RingHalfAsAKey", R"({"op":"key","key":"Left knob lower ring down"})", {}},
        OpCase{"KeyNotAText", R"({"op":"key","key":5})", {}},
        OpCase{"ExtraField", R"({"op":"key","key":"5","side":"MAIN"})", {}},
        OpCase{"TurnMissingDirection", R"({"op":"turn","knob":"left","ring":"lower"})", {}},
        OpCase{"TurnBadKnob", R"({"op":"turn","knob":"middle","ring":"lower","direction":"down"})", {}},
        OpCase{"UnknownSide", R"({"op":"volume","side":"main","value":12})", {}},
        OpCase{"NoSide", R"({"op":"volume","value":12})", {}},
        OpCase{"VolumeAbove30", R"({"op":"volume","side":"MAIN","value":31})", {}},
        OpCase{"VolumeNegative", R"({"op":"volume","side":"MAIN","value":-1})", {}},
        OpCase{"VolumeFraction", R"({"op":"volume","side":"MAIN","value":12.5})", {}},
        OpCase{"VolumeAsText", R"({"op":"volume","side":"MAIN","value":"12"})", {}},
        OpCase{"VolumeHuge", R"({"op":"volume","side":"MAIN","value":1e300})", {}},
        OpCase{"SquelchAbove9", R"({"op":"squelch","side":"SUB","value":10})", {}},
        OpCase{"ModeTheSideLacks", R"({"op":"mode","side":"SUB","mode":"WFM"})", {}},
        OpCase{"ModeInLowerCase", R"({"op":"mode","side":"MAIN","mode":"am"})", {}},
        OpCase{"PresetZero", R"({"op":"preset","side":"MAIN","slot":0})", {}},
        OpCase{"PresetEleven", R"({"op":"preset","side":"MAIN","slot":11})", {}},
        OpCase{"TuneNotAText", R"({"op":"tune","side":"MAIN","text":145.625})", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebPanelMessagesTest, ATypedFrequencyTheBoxWouldRefuseComesBackInItsWords)
{
    // Each of these is a valid JSON string, so parsing succeeds and the refusal has to come from
    // ApplyPageOp().
    for (const char* typed : {"145,5", "abc", "", "12345.1", "145.1234567"}) {
        // The sample is pasted into the JSON unescaped, so it must not contain a quote or a
        // backslash.
        const auto op = ParsePageOp(std::string(R"({"op":"tune","side":"SUB","text":")") + typed + "\"}");
        ASSERT_TRUE(op) << typed;
        const auto refusal = ApplyPageOp(*op, receiver, presets, set);
        ASSERT_TRUE(refusal) << typed;
        EXPECT_EQ(*refusal, TypedFrequencyProblem(typed));
        EXPECT_FALSE(refusal->empty());
        // The samples share one engine, so a line queued by an earlier one would still show here.
        EXPECT_EQ(queued(), Lines{}) << typed;
    }
}

}  // namespace
