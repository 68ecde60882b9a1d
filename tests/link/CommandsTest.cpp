// SPDX-License-Identifier: GPL-3.0-or-later
// Every command line the program builds, letter for letter.
#include "wire/Commands.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Checks the text of the commands sent to the receiver, and the wording used to describe them,
// without a port or event loop. A table pairs a line built by a cmd function with the literal it
// must equal, and a parameterized test compares the two. Plain tests after it cover what a single
// pair cannot: the group of commands that tunes a side, the characters allowed in a line, and the
// way back from a line to words. The tests share no state, so their order does not matter.
struct CommandCase {
    // Printed when the row fails, and also turned into the test's name by CaseName. GoogleTest
    // refuses duplicate names within a suite, so two rows must not end up with the same one.
    const char* what;
    // Holds the finished text: the cmd call runs while GoogleTest registers the rows, before any
    // test body starts.
    std::string built;
    // Written out as a literal rather than put together from parts, so a change in padding or side
    // digit shows up as a mismatch.
    std::string line;
};

class CommandTable : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandTable, BuildsTheExactLine) { EXPECT_EQ(GetParam().built, GetParam().line) << GetParam().what; }

// A frequency is the side digit, four digits of whole MHz padded on the left, then six decimals
// padded on the right: 145.5 on side 0 gives 0, 0145, 500000. Text is not checked for digits, so
// 145.5a gives 0145 and 5a0000, and an empty string gives all zeros. Volume and squelch take two
// digits; tone, DCS and train take three. Only the tone is shifted by one, position 38 being sent
// as 039, while DCS 103 and train 28 go out unchanged.
INSTANTIATE_TEST_SUITE_P(
    AllCommands, CommandTable,
    ::testing::Values(
        // queries
        CommandCase{"FrequencyQuery 0", cmd::FrequencyQuery(0), "VA~FR0"},
        CommandCase{"FrequencyQuery 1", cmd::FrequencyQuery(1), "VA~FR1"},
        CommandCase{"VolumeQuery 0", cmd::VolumeQuery(0), "VA~VOL0"},
        CommandCase{"VolumeQuery 1", cmd::VolumeQuery(1), "VA~VOL1"},
        CommandCase{"SquelchQuery 0", cmd::SquelchQuery(0), "VA~SQL0"},
        CommandCase{"SquelchQuery 1", cmd::SquelchQuery(1), "VA~SQL1"},
        CommandCase{"ModeQuery 0", cmd::ModeQuery(0), "VA~MOD0"},
        CommandCase{"ModeQuery 1", cmd::ModeQuery(1), "VA~MOD1"},
        CommandCase{"ToneQuery 0", cmd::ToneQuery(0), "VA~TSQ0"},
        CommandCase{"ToneQuery 1", cmd::ToneQuery(1), "VA~TSQ1"},
        CommandCase{"DcsQuery 0", cmd::DcsQuery(0), "VA~DCS0"}, CommandCase{"DcsQuery 1", cmd::DcsQuery(1), "VA~DCS1"},
        CommandCase{"TrainQuery 0", cmd::TrainQuery(0), "VA~TRN0"},
        CommandCase{"TrainQuery 1", cmd::TrainQuery(1), "VA~TRN1"},
        CommandCase{"SquelchTypeQuery 0", cmd::SquelchTypeQuery(0), "VA~ST0"},
        CommandCase{"SquelchTypeQuery 1", cmd::SquelchTypeQuery(1), "VA~ST1"},
        // the query of each fact
        CommandCase{"QueryOf Frequency 1", cmd::QueryOf(rx::Query::Frequency, 1), "VA~FR1"},
        CommandCase{"QueryOf Volume 0", cmd::QueryOf(rx::Query::Volume, 0), "VA~VOL0"},
        CommandCase{"QueryOf Squelch 1", cmd::QueryOf(rx::Query::Squelch, 1), "VA~SQL1"},
        CommandCase{"QueryOf Mode 0", cmd::QueryOf(rx::Query::Mode, 0), "VA~MOD0"},
        CommandCase{"QueryOf Tone 1", cmd::QueryOf(rx::Query::Tone, 1), "VA~TSQ1"},
        CommandCase{"QueryOf Dcs 0", cmd::QueryOf(rx::Query::Dcs, 0), "VA~DCS0"},
        CommandCase{"QueryOf Train 1", cmd::QueryOf(rx::Query::Train, 1), "VA~TRN1"},
        CommandCase{"QueryOf SquelchType 0", cmd::QueryOf(rx::Query::SquelchType, 0), "VA~ST0"},
        // settings
        CommandCase{"SetFrequency 145.5", cmd::SetFrequency(0, "145.5"), "VA~FW00145500000"},
        CommandCase{"SetFrequency SUB 430", cmd::SetFrequency(1, "430"), "VA~FW10430000000"},
        CommandCase{"SetFrequency 145.5a", cmd::SetFrequency(0, "145.5a"), "VA~FW001455a0000"},
        CommandCase{"SetFrequency empty", cmd::SetFrequency(0, ""), "VA~FW00000000000"},
        CommandCase{"SetFrequency 145.0", cmd::SetFrequency(0, "145.0"), "VA~FW00145000000"},
        CommandCase{"SetVolume 5", cmd::SetVolume(0, 5), "VA~VOL005"},
        CommandCase{"SetVolume 30 SUB", cmd::SetVolume(1, 30), "VA~VOL130"},
        CommandCase{"SetVolume 0", cmd::SetVolume(0, 0), "VA~VOL000"},
        CommandCase{"SetSquelch 9", cmd::SetSquelch(0, 9), "VA~SQL009"},
        CommandCase{"SetSquelch 0 SUB", cmd::SetSquelch(1, 0), "VA~SQL100"},
        CommandCase{"SetMode WFM", cmd::SetMode(0, "WFM"), "VA~MOD0WFM"},
        CommandCase{"SetMode AM SUB", cmd::SetMode(1, "AM"), "VA~MOD1AM"},
        CommandCase{"SetTone first (67.0)", cmd::SetTone(0, 0), "VA~TSQ0001"},
        CommandCase{"SetTone position 38", cmd::SetTone(1, 38), "VA~TSQ1039"},
        CommandCase{"SetDcs first (023) SUB", cmd::SetDcs(1, 0), "VA~DCS1000"},
        CommandCase{"SetDcs 103", cmd::SetDcs(0, 103), "VA~DCS0103"},
        CommandCase{"SetTrain 28", cmd::SetTrain(0, 28), "VA~TRN0028"},
        CommandCase{"SetTrain 0 SUB", cmd::SetTrain(1, 0), "VA~TRN1000"},
        CommandCase{"SetSquelchType TSQ", cmd::SetSquelchType(0, "TSQ"), "VA~ST0TSQ"},
        CommandCase{"SetSquelchType SQ SUB", cmd::SetSquelchType(1, "SQ"), "VA~ST1SQ"},
        CommandCase{"SetSquelchType TRAIN", cmd::SetSquelchType(0, "TRAIN"), "VA~ST0TRAIN"},
        CommandCase{"DetectorOn", cmd::DetectorOn, "VA~DETON"},
        CommandCase{"DetectorOff", cmd::DetectorOff, "VA~DETOF"}, CommandCase{"IqOn", cmd::IqOn, "VA~SDRON"},
        CommandCase{"IqOff", cmd::IqOff, "VA~SDROF"},
        // keys
        CommandCase{"Key 0", cmd::Key("0"), "VA~KEY0"}, CommandCase{"Key 5", cmd::Key("5"), "VA~KEY5"},
        CommandCase{"Key 9", cmd::Key("9"), "VA~KEY9"}, CommandCase{"Key point", cmd::Key("."), "VA~KEY."},
        CommandCase{"Key ENT", cmd::Key("ENT"), "VA~KEYENT"}, CommandCase{"Key MAIN", cmd::Key("MAIN"), "VA~KEYMAIN"},
        CommandCase{"Key SUB", cmd::Key("SUB"), "VA~KEYSUB"},
        CommandCase{"Key SCOPE", cmd::Key("SCOPE"), "VA~KEYSCOPE"},
        CommandCase{"Key VPM", cmd::Key("VPM"), "VA~KEYVPM"}, CommandCase{"Key SCAN", cmd::Key("SCAN"), "VA~KEYSCAN"},
        CommandCase{"Key L", cmd::Key("L"), "VA~KEYL"}, CommandCase{"Key R", cmd::Key("R"), "VA~KEYR"},
        CommandCase{"Key F", cmd::Key("F"), "VA~KEYF"}, CommandCase{"Key MONI", cmd::Key("MONI"), "VA~KEYMONI"},
        // knobs
        CommandCase{"Dial 0LD", cmd::Dial(0, 'L', 'D'), "VA~DIAL0LD"},
        CommandCase{"Dial 0LU", cmd::Dial(0, 'L', 'U'), "VA~DIAL0LU"},
        CommandCase{"Dial 0UD", cmd::Dial(0, 'U', 'D'), "VA~DIAL0UD"},
        CommandCase{"Dial 0UU", cmd::Dial(0, 'U', 'U'), "VA~DIAL0UU"},
        CommandCase{"Dial 1LD", cmd::Dial(1, 'L', 'D'), "VA~DIAL1LD"},
        CommandCase{"Dial 1LU", cmd::Dial(1, 'L', 'U'), "VA~DIAL1LU"},
        CommandCase{"Dial 1UD", cmd::Dial(1, 'U', 'D'), "VA~DIAL1UD"},
        CommandCase{"Dial 1UU", cmd::Dial(1, 'U', 'U'), "VA~DIAL1UU"}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return vq::test::CaseName(info.param.what); });

TEST(Commands, TuningASideSetsThenReadsTheModeAndAFrequencyNoPollReads)
{
    // With true as the last argument the frequency read-back stays empty, since the polls fetch it
    // anyway; the mode is still asked for.
    const cmd::Tuning polled = cmd::Tune(1, "430.5", true);
    EXPECT_EQ(polled.set, "VA~FW10430500000");
    EXPECT_EQ(polled.modeReadBack, "VA~MOD1");
    EXPECT_EQ(polled.frequencyReadBack, "");
    // With false no poll will bring the new frequency, so Tune also supplies the query for the
    // same side.
    const cmd::Tuning suspended = cmd::Tune(0, "145.5", false);
    EXPECT_EQ(suspended.set, "VA~FW00145500000");
    EXPECT_EQ(suspended.modeReadBack, "VA~MOD0");
    EXPECT_EQ(suspended.frequencyReadBack, "VA~FR0");
}

TEST(Commands, AllAreAsciiWithoutLineEnds)
{
    // A sample of the builders: a query, a padded value (five decimals, so one zero is added), a
    // number, a key and a knob.
    for (const std::string& c : {cmd::FrequencyQuery(1), cmd::SetFrequency(1, "1234.56789"), cmd::SetTone(1, 38),
                                 cmd::Key("MONI"), cmd::Dial(1, 'U', 'U')}) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; a miss yields npos, not 0.
        EXPECT_EQ(c.rfind("VA~", 0), 0u) << c;
        for (char ch : c) {
            // The bounds shut out space, CR, LF and DEL. Without the cast, a byte such as 0xE9
            // would be negative where char is signed and would slip under the upper bound.
            EXPECT_GT(static_cast<unsigned char>(ch), 0x20) << c;
            EXPECT_LT(static_cast<unsigned char>(ch), 0x7F) << c;
        }
    }
}

// A refusal names what was refused in the user's words, never the wire text, and a line
// of no known form as it is.
TEST(CommandDescription, SaysWhatWasAskedInTheUsersWords)
{
    // Rows cover lines with a value and queries without one, where only the side and the fact are
    // named. Leading zeros go: 0023 after DCS is side 0 and code 23. In DIAL1UD the 1 is the right
    // knob, U the upper ring and D down. A key has no side digit, so KEY12 keeps both characters.
    const std::pair<const char*, const char*> cases[] = {
        {"VA~FW03500000000", "MAIN frequency 3500.000000 MHz"},
        {"VA~FW11240125000", "SUB frequency 1240.125000 MHz"},
        {"VA~VOL015", "MAIN volume 15"},
        {"VA~SQL100", "SUB squelch 0"},
        {"VA~MOD0WFM", "MAIN mode WFM"},
        {"VA~ST1TSQ", "SUB tone squelch type TSQ"},
        {"VA~DCS0023", "MAIN DCS code 23"},
        {"VA~FR1", "SUB frequency"},
        {"VA~KEY12", "key 12"},
        {"VA~DIAL1UD", "right knob upper ring down"},
        {"VA~SDRON", "I/Q output on"},
        {"VA~MOD0", "MAIN mode"},
        {"VA~XYZ9", "VA~XYZ9"},
        {"junk", "junk"},
    };
    // EXPECT_EQ does not end the test, so the remaining rows are still checked after a mismatch,
    // and the streamed command tells which row failed.
    for (const auto& [command, words] : cases)
        EXPECT_EQ(cmd::Describe(command), words) << command;
}

}  // namespace
