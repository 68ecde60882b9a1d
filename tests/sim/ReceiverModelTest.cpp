// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated receiver, driven only through receive() as the panel drives it.
#include "ReceiverModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Echo and reply as the receiver writes them for one command line.
std::string exchange(const std::string& cmd, const std::string& reply) { return cmd + "\r\n" + reply + "\r\n"; }

// Sends one line, returns the reply after checking the echo.
std::string ask(ReceiverModel& m, const std::string& cmd)
{
    // Strips echo and line end to leave the bare reply. For VA~VOL0 the model returns 13
    // characters: 9 of echo with its CR LF, then 10 and CR LF, so 13 - 9 - 2 = 2 characters
    // remain. It relies on echo and CR LF being on, so the tests that switch these off call
    // receive() directly.
    std::string out = m.receive(cmd + "\r");
    std::string echo = cmd + "\r\n";
    EXPECT_EQ(out.substr(0, echo.size()), echo) << cmd;
    EXPECT_GE(out.size(), echo.size() + 2) << cmd;
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n") << cmd;
    return out.substr(echo.size(), out.size() - echo.size() - 2);
}

struct Case {
    const char* command;
    const char* reply;
};

}  // namespace

TEST(ReceiverModel, QueriesAnswerTheInitialStateInTheirReplyForms)
{
    // The last digit of each query picks the side, 0 or 1. Codes come back padded to three digits
    // (001), while volume and squelch have no padding (5). Other tests start from these same
    // values.
    const Case cases[] = {
        {"VA~FR0", "145.500000"}, {"VA~FR1", "433.000000"}, {"VA~VOL0", "10"},  {"VA~VOL1", "5"},
        {"VA~SQL0", "2"},         {"VA~SQL1", "0"},         {"VA~MOD0", "FM"},  {"VA~MOD1", "AM"},
        {"VA~TSQ0", "001"},       {"VA~TSQ1", "001"},       {"VA~DCS0", "000"}, {"VA~DCS1", "000"},
        {"VA~TRN0", "000"},       {"VA~TRN1", "000"},       {"VA~ST0", "OFF"},  {"VA~ST1", "OFF"},
    };
    ReceiverModel m;
    for (const Case& c : cases)
        EXPECT_EQ(m.receive(std::string(c.command) + "\r"), exchange(c.command, c.reply)) << c.command;
    EXPECT_EQ(m.commandCount(), 16);
    // The log keeps the line without its CR.
    EXPECT_EQ(m.received.front(), "VA~FR0");
}

TEST(ReceiverModel, SettingsAnswerOkAndReadBack)
{
    // Each setting is followed by its query, since OK alone does not prove that the value was
    // stored. A setting is the name, the side digit and a value of fixed width. VA~FW10000100000
    // is side 1 with 0000100000 Hz, read back as 0.100000, and VA~VOL015 is side 0 with volume 15,
    // not volume 015. Several rows sit on a limit, such as 1300 MHz, volume 30 and tone 039.
    const struct {
        const char* setting;
        const char* query;
        const char* reply;
    } cases[] = {
        {"VA~FW00145750000", "VA~FR0", "145.750000"},
        {"VA~FW10000100000", "VA~FR1", "0.100000"},
        {"VA~FW01300000000", "VA~FR0", "1300.000000"},
        {"VA~FW10433125000", "VA~FR1", "433.125000"},
        {"VA~VOL015", "VA~VOL0", "15"},
        {"VA~VOL130", "VA~VOL1", "30"},
        {"VA~VOL000", "VA~VOL0", "0"},
        {"VA~SQL009", "VA~SQL0", "9"},
        {"VA~SQL107", "VA~SQL1", "7"},
        {"VA~MOD0WFM", "VA~MOD0", "WFM"},
        {"VA~MOD0LSB", "VA~MOD0", "LSB"},
        {"VA~MOD0USB", "VA~MOD0", "USB"},
        {"VA~MOD0CW", "VA~MOD0", "CW"},
        {"VA~MOD1FM", "VA~MOD1", "FM"},
        {"VA~TSQ0039", "VA~TSQ0", "039"},
        {"VA~TSQ1012", "VA~TSQ1", "012"},
        {"VA~DCS1000", "VA~DCS1", "000"},
        {"VA~DCS0103", "VA~DCS0", "103"},
        {"VA~TRN1028", "VA~TRN1", "028"},
        {"VA~TRN0005", "VA~TRN0", "005"},
        {"VA~ST0TSQ", "VA~ST0", "TSQ"},
        {"VA~ST0SQ", "VA~ST0", "SQ"},
        {"VA~ST1DCS", "VA~ST1", "DCS"},
        {"VA~ST1TRAIN", "VA~ST1", "TRAIN"},
        {"VA~ST1OFF", "VA~ST1", "OFF"},
    };
    // One model serves all rows, so later rows overwrite earlier ones. The order matters only
    // within a pair.
    ReceiverModel m;
    for (const auto& c : cases) {
        EXPECT_EQ(ask(m, c.setting), "OK") << c.setting;
        EXPECT_EQ(ask(m, c.query), c.reply) << c.setting;
    }
}

TEST(ReceiverModel, SettingOneSideLeavesTheOther)
{
    // Both checks compare the untouched side with its initial value, which would catch a side
    // digit that is ignored or swapped.
    ReceiverModel m;
    EXPECT_EQ(ask(m, "VA~VOL122"), "OK");
    EXPECT_EQ(m.side(1).volume, 22);
    EXPECT_EQ(m.side(0).volume, 10);
    EXPECT_EQ(ask(m, "VA~FW00050000000"), "OK");
    EXPECT_EQ(m.side(0).frequencyHz, 50'000'000);
    EXPECT_EQ(m.side(1).frequencyHz, 433'000'000);
}

TEST(ReceiverModel, OutputSettingsSetTheFlags)
{
    ReceiverModel m;
    EXPECT_FALSE(m.detectorOn);
    EXPECT_FALSE(m.iqOn);
    // Switching off an output that is already off still answers OK.
    EXPECT_EQ(ask(m, "VA~SDROF"), "OK");
    EXPECT_EQ(ask(m, "VA~DETON"), "OK");
    EXPECT_TRUE(m.detectorOn);
    EXPECT_FALSE(m.iqOn);
    EXPECT_EQ(ask(m, "VA~DETOF"), "OK");
    // The detector goes off before IQ goes on, so the test does not settle what happens when both
    // are on.
    EXPECT_EQ(ask(m, "VA~SDRON"), "OK");
    EXPECT_FALSE(m.detectorOn);
    EXPECT_TRUE(m.iqOn);
    EXPECT_EQ(ask(m, "VA~SDROF"), "OK");
    EXPECT_FALSE(m.iqOn);
}

TEST(ReceiverModel, BadSettingsAnswerNgAndKeepTheState)
{
    // Many rows lie one step beyond a value that the table of good settings accepts: 1300000001 Hz
    // against 1300000000, DCS 104 against 103, TRN 029 against 028. Others have the wrong number
    // of digits, since a value must fill its width exactly. When a limit changes, change both
    // tables.
    const char* const bad[] = {
        "VA~FW00000099999",  // below 0.1 MHz
        "VA~FW01300000001",  // above 1300 MHz
        "VA~FW0145500000",   // nine digits
        "VA~FW0014550000A",  // not digits
        "VA~FW0",            // FW without argument
        "VA~VOL031",         // volume above 30
        "VA~VOL05",          // one digit
        "VA~VOL0005",        // three digits
        "VA~VOL0-1",
        "VA~SQL010",  // squelch above 9
        "VA~SQL0 5",
        "VA~MOD1WFM",  // SUB knows FM and AM only
        "VA~MOD1LSB",
        "VA~MOD0fm",  // words are case-sensitive
        "VA~MOD0XYZ",
        "VA~TSQ0000",  // tones are 001..039
        "VA~TSQ0040",       "VA~TSQ001", "VA~DCS0104", "VA~TRN0029",
        "VA~ST0RTSQ",  // the caption, not the word
        "VA~ST0tsq",
        "VA~FR0145500000",  // FR is a query only
    };
    ReceiverModel m;
    // Never receives a line, so it holds the initial state to compare with.
    const ReceiverModel before;
    for (const char* cmd : bad)
        EXPECT_EQ(ask(m, cmd), "NG") << cmd;
    // Compared once after all the bad lines, so a failure here does not tell which line changed
    // the state. Every field that the rows above try to set is covered, on both sides.
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(m.side(s).frequencyHz, before.side(s).frequencyHz);
        EXPECT_EQ(m.side(s).volume, before.side(s).volume);
        EXPECT_EQ(m.side(s).squelch, before.side(s).squelch);
        EXPECT_EQ(m.side(s).mode, before.side(s).mode);
        EXPECT_EQ(m.side(s).tone, before.side(s).tone);
        EXPECT_EQ(m.side(s).dcs, before.side(s).dcs);
        EXPECT_EQ(m.side(s).train, before.side(s).train);
        EXPECT_EQ(m.side(s).squelchType, before.side(s).squelchType);
    }
}

TEST(ReceiverModel, UnknownLinesAnswerNg)
{
    // Even an empty line is echoed and answered, so a caller gets a reply for every CR. Spaces are
    // not trimmed and lower case is not accepted. The DIAL rows each break one part of the form:
    // the side digit, the knob letter, the direction letter, or the length.
    const char* const unknown[] = {
        "",          "FR0",       "va~FR0",  "VA~",      "VA~FR",      "VA~FR2",     "VA~VOL",
        "VA~VOL2",   "VA~HELLO",  "VA~KEYX", "VA~KEY10", "VA~DIAL2UU", "VA~DIAL0XU", "VA~DIAL0UX",
        "VA~DIAL0U", "VA~DETON1", "VA~DET",  " VA~FR0",  "VA~FR0 ",
    };
    ReceiverModel m;
    for (const char* cmd : unknown)
        EXPECT_EQ(ask(m, cmd), "NG") << '"' << cmd << '"';
}

TEST(ReceiverModel, NgFaultRefusesSettingsButAnswersQueriesAndKeys)
{
    // This fault touches settings alone. Queries, keys and dials must work as usual, so a panel
    // can be tested against a receiver that is alive but refuses changes.
    ReceiverModel m(SimFaults{.ngSettings = true});
    EXPECT_EQ(ask(m, "VA~VOL020"), "NG");
    EXPECT_EQ(ask(m, "VA~FW00146000000"), "NG");
    EXPECT_EQ(ask(m, "VA~DETON"), "NG");
    EXPECT_EQ(ask(m, "VA~ST0TSQ"), "NG");
    EXPECT_EQ(ask(m, "VA~VOL0"), "10");
    EXPECT_EQ(ask(m, "VA~FR0"), "145.500000");
    EXPECT_EQ(ask(m, "VA~ST0"), "OFF");
    EXPECT_FALSE(m.detectorOn);
    EXPECT_EQ(ask(m, "VA~KEY5"), "OK");
    EXPECT_EQ(ask(m, "VA~DIAL0LU"), "OK");
    // 10 + 1 from the dial. Had the refused VA~VOL020 been stored, this would be 21.
    EXPECT_EQ(m.side(0).volume, 11);
}

TEST(ReceiverModel, KeysEnterAFrequencyOnTheActiveSide)
{
    // Digits and the point collect in entry(). KEYENT turns the text into a frequency in MHz for
    // the active side and empties it. KEYSUB and KEYMAIN choose that side.
    ReceiverModel m;
    for (const char* k : {"VA~KEY4", "VA~KEY3", "VA~KEY8", "VA~KEY.", "VA~KEY2", "VA~KEY5"})
        EXPECT_EQ(ask(m, k), "OK") << k;
    EXPECT_EQ(m.entry(), "438.25");
    EXPECT_EQ(ask(m, "VA~FR0"), "145.500000");  // queries leave the entry alone
    EXPECT_EQ(ask(m, "VA~KEYENT"), "OK");
    EXPECT_EQ(ask(m, "VA~FR0"), "438.250000");
    EXPECT_EQ(m.entry(), "");

    EXPECT_EQ(ask(m, "VA~KEYSUB"), "OK");
    EXPECT_EQ(m.activeSide, 1);
    for (const char* k : {"VA~KEY1", "VA~KEY2", "VA~KEY9", "VA~KEYENT"})
        EXPECT_EQ(ask(m, k), "OK") << k;
    // Without a point the digits are whole MHz: 129 gives 129.000000. Side 0 keeps the 438.25
    // entered before.
    EXPECT_EQ(ask(m, "VA~FR1"), "129.000000");
    EXPECT_EQ(ask(m, "VA~FR0"), "438.250000");

    EXPECT_EQ(ask(m, "VA~KEYMAIN"), "OK");
    EXPECT_EQ(m.activeSide, 0);
    for (const char* k : {"VA~KEY.", "VA~KEY5", "VA~KEYENT"})
        ask(m, k);
    // An entry may start with the point: .5 is 0.5 MHz, above the lower limit of 0.1.
    EXPECT_EQ(ask(m, "VA~FR0"), "0.500000");
}

TEST(ReceiverModel, EntryLimitsAndCancelling)
{
    ReceiverModel m;
    for (const char* k : {"VA~KEY1", "VA~KEY2", "VA~KEY3", "VA~KEY4", "VA~KEY5"})  // 5th digit ignored
        ask(m, k);
    EXPECT_EQ(m.entry(), "1234");
    for (const char* k :
         {"VA~KEY.", "VA~KEY.", "VA~KEY1", "VA~KEY2", "VA~KEY3", "VA~KEY4", "VA~KEY5", "VA~KEY6", "VA~KEY7"})
        ask(m, k);
    // The second point and the seventh decimal were dropped. Four digits before the point and six
    // after it are the most an entry holds, which gives steps of 1 Hz.
    EXPECT_EQ(m.entry(), "1234.123456");
    ask(m, "VA~KEYENT");
    EXPECT_EQ(m.side(0).frequencyHz, 1'234'123'456);

    // Out of range: dropped, state unchanged, still OK.
    for (const char* k : {"VA~KEY2", "VA~KEY0", "VA~KEY0", "VA~KEY0"})
        ask(m, k);
    // 2000 MHz is above the limit of 1300. The key press itself is still answered with OK, so the
    // reply does not show whether a frequency was accepted.
    EXPECT_EQ(ask(m, "VA~KEYENT"), "OK");
    EXPECT_EQ(m.side(0).frequencyHz, 1'234'123'456);
    EXPECT_EQ(ask(m, "VA~KEYENT"), "OK");  // empty entry: nothing
    EXPECT_EQ(m.side(0).frequencyHz, 1'234'123'456);

    // Another key cancels the entry.
    ask(m, "VA~KEY7");
    // 7 MHz would be a valid frequency, so the unchanged value after the next KEYENT proves that
    // the entry was really cancelled.
    EXPECT_EQ(ask(m, "VA~KEYSCAN"), "OK");
    EXPECT_EQ(m.entry(), "");
    ask(m, "VA~KEYENT");
    EXPECT_EQ(m.side(0).frequencyHz, 1'234'123'456);
}

TEST(ReceiverModel, OtherKeysAnswerOk)
{
    ReceiverModel m;
    // The keys without an effect checked here, and the two ends of the digit range. The digits
    // leave an entry open, which is harmless as the model ends with the test.
    for (const char* k : {"VA~KEYL", "VA~KEYR", "VA~KEYF", "VA~KEYMONI", "VA~KEYSCOPE", "VA~KEYSCAN", "VA~KEYVPM",
                          "VA~KEY0", "VA~KEY9"})
        EXPECT_EQ(ask(m, k), "OK") << k;
}

TEST(ReceiverModel, DialsStepFrequencyAndVolumeOfTheirSide)
{
    // After the side digit, the first letter picks the knob (U frequency, L volume) and the second
    // the direction (U up, D down). One frequency step is 12500 Hz: 145.500000 goes up to
    // 145.512500, and two steps down give 145.487500. One volume step is 1.
    ReceiverModel m;
    EXPECT_EQ(ask(m, "VA~DIAL0UU"), "OK");
    EXPECT_EQ(ask(m, "VA~FR0"), "145.512500");
    EXPECT_EQ(ask(m, "VA~DIAL0UD"), "OK");
    EXPECT_EQ(ask(m, "VA~DIAL0UD"), "OK");
    EXPECT_EQ(ask(m, "VA~FR0"), "145.487500");
    EXPECT_EQ(ask(m, "VA~DIAL1UU"), "OK");
    EXPECT_EQ(ask(m, "VA~FR1"), "433.012500");
    EXPECT_EQ(ask(m, "VA~DIAL0LU"), "OK");
    EXPECT_EQ(ask(m, "VA~VOL0"), "11");
    EXPECT_EQ(ask(m, "VA~DIAL1LD"), "OK");
    EXPECT_EQ(ask(m, "VA~VOL1"), "4");
    EXPECT_EQ(ask(m, "VA~VOL0"), "11");
}

TEST(ReceiverModel, DialsStopAtTheEnds)
{
    // Each value is first set exactly to its limit, then turned one step further. It has to stay
    // put, neither wrapping round nor passing the limit.
    ReceiverModel m;
    ask(m, "VA~VOL130");
    ask(m, "VA~DIAL1LU");
    EXPECT_EQ(m.side(1).volume, 30);
    ask(m, "VA~VOL000");
    ask(m, "VA~DIAL0LD");
    EXPECT_EQ(m.side(0).volume, 0);
    ask(m, "VA~FW01300000000");
    // A full step would give 1300.012500 MHz.
    ask(m, "VA~DIAL0UU");
    EXPECT_EQ(m.side(0).frequencyHz, ReceiverModel::kMaxFrequencyHz);
    ask(m, "VA~FW10000100000");
    // 100000 - 12500 = 87500 Hz would be below the minimum.
    ask(m, "VA~DIAL1UD");
    EXPECT_EQ(m.side(1).frequencyHz, ReceiverModel::kMinFrequencyHz);
}

TEST(ReceiverModel, CrOnlyFaultEndsLinesWithCrAlone)
{
    ReceiverModel m(SimFaults{.crOnly = true});
    // The fault changes both line ends, that of the echo and that of the reply.
    EXPECT_EQ(m.receive("VA~FR0\r"), "VA~FR0\r145.500000\r");
}

TEST(ReceiverModel, NoEchoAndNoReplyFaults)
{
    // The faults change what is sent back, not what is done. They can be combined, and then the
    // model is silent but still counts the command.
    ReceiverModel noEcho(SimFaults{.noEcho = true});
    EXPECT_EQ(noEcho.receive("VA~VOL0\r"), "10\r\n");
    ReceiverModel noReply(SimFaults{.noReply = true});
    EXPECT_EQ(noReply.receive("VA~VOL0\r"), "VA~VOL0\r\n");
    EXPECT_EQ(noReply.receive("VA~VOL007\r"), "VA~VOL007\r\n");
    EXPECT_EQ(noReply.side(0).volume, 7);  // still acts on it
    ReceiverModel neither(SimFaults{.noEcho = true, .noReply = true});
    EXPECT_EQ(neither.receive("VA~FR0\r"), "");
    EXPECT_EQ(neither.commandCount(), 1);
}

TEST(ReceiverModel, InputSplitAcrossCalls)
{
    // The model has to keep two things between calls: the unfinished line, and whether the last
    // byte was a CR. Nothing is sent or counted until the CR arrives.
    ReceiverModel m;
    EXPECT_EQ(m.receive("VA~"), "");
    EXPECT_EQ(m.receive("VO"), "");
    EXPECT_EQ(m.receive("L0"), "");
    EXPECT_EQ(m.commandCount(), 0);
    EXPECT_EQ(m.receive("\r"), exchange("VA~VOL0", "10"));
    EXPECT_EQ(m.receive("\n"), "");  // LF right after CR, in the next call: ignored
    // The finished line is answered at once, while VA~MO waits for the D1 in the next call.
    EXPECT_EQ(m.receive("VA~SQL0\rVA~MO"), exchange("VA~SQL0", "2"));
    EXPECT_EQ(m.receive("D1\r\nVA~ST0\r"), exchange("VA~MOD1", "AM") + exchange("VA~ST0", "OFF"));
    // VOL0, SQL0, MOD1 and ST0. The lone LF did not count as a line.
    EXPECT_EQ(m.commandCount(), 4);
    EXPECT_EQ(m.received[2], "VA~MOD1");
}

TEST(ReceiverModel, SeveralLinesInOneCallAnswerInOrder)
{
    ReceiverModel m;
    // The query already sees 25, so the first line is carried out before the second is looked at.
    EXPECT_EQ(m.receive("VA~VOL025\rVA~VOL0\r"), exchange("VA~VOL025", "OK") + exchange("VA~VOL0", "25"));
}

TEST(ReceiverModel, LfOnlyAfterCrIsIgnored)
{
    ReceiverModel m;
    // A LF not right after a CR stays in the line, so the line is unknown.
    EXPECT_EQ(m.receive("\nVA~FR0\r"), exchange("\nVA~FR0", "NG"));
    // The first LF belongs to the CR and is dropped. The second follows an LF, so it becomes the
    // start of the next line, which the CR below completes.
    EXPECT_EQ(m.receive("VA~FR0\r\n\n"), exchange("VA~FR0", "145.500000"));
    EXPECT_EQ(m.receive("\r"), exchange("\n", "NG"));
}

TEST(ReceiverModel, ReplyFormsAcrossTheRange)
{
    // Whole Hz are written as MHz with exactly six decimals, padded with zeros: 7074001 is 7 MHz
    // and 74001 Hz, so 7.074001.
    EXPECT_EQ(ReceiverModel::formatFrequency(145'500'000), "145.500000");
    EXPECT_EQ(ReceiverModel::formatFrequency(100'000), "0.100000");
    EXPECT_EQ(ReceiverModel::formatFrequency(1'300'000'000), "1300.000000");
    EXPECT_EQ(ReceiverModel::formatFrequency(7'074'001), "7.074001");
    EXPECT_TRUE(ReceiverModel::sideKnowsMode(0, "CW"));
    EXPECT_FALSE(ReceiverModel::sideKnowsMode(1, "CW"));
    EXPECT_TRUE(ReceiverModel::sideKnowsMode(1, "AM"));
}

TEST(ReceiverModel, AnswerAloneGivesTheReplyLine)
{
    // answer() takes a line without CR and returns the reply without echo or line end. It still
    // changes the state and counts the command.
    ReceiverModel m;
    EXPECT_EQ(m.answer("VA~FR1"), "433.000000");
    EXPECT_EQ(m.answer("VA~SQL105"), "OK");
    EXPECT_EQ(m.answer("VA~SQL1"), "5");
    EXPECT_EQ(m.commandCount(), 3);
}

TEST(ReceiverModel, OverlongLineIsCut)
{
    ReceiverModel m;
    // The 100 characters too many are thrown away, not kept as a second line: there is one echo,
    // cut to the limit, and one NG. This bounds the memory used when no CR comes.
    std::string junk(ReceiverModel::kMaxLineLength + 100, 'x');
    std::string out = m.receive(junk + "\r");
    EXPECT_EQ(m.received.back().size(), ReceiverModel::kMaxLineLength);
    EXPECT_EQ(out, std::string(ReceiverModel::kMaxLineLength, 'x') + "\r\nNG\r\n");
}
