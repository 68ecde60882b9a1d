// SPDX-License-Identifier: GPL-3.0-or-later
// Request lines in, answers out: the protocol as a client sees it, with a receiver that
// answers at once, refuses or times out.
#include "RigSession.h"
#include "FakeRigBackend.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include <unistd.h>

namespace {

// Feeds request lines to a RigSession over a FakeRigBackend and compares the text it hands back,
// byte for byte. The table pairs request text with the complete expected answer, and run() carries
// each row through a fresh session. The later tests drive the session by hand where timing
// matters: replies that are held, repeated, or delivered after the session is gone. Some also read
// the backend's call log to see what reached the receiver. Each test builds its own backend, so
// only the process-wide locale, changed and restored by the last fixture, could leak from one test
// to another.
struct Exchange {
    const char* name;
    std::string lines;  // requests, each ended by '\n'
    // Compared with the whole output, so a surplus, missing or reordered answer fails the row as
    // surely as a wrong value.
    std::string answers;
    // Rows are filled by position: one that sets power must give reply first, as
    // PowerOffWithoutPort does.
    FakeRigBackend::Reply reply = FakeRigBackend::Reply::AtOnce;
    bool power = true;
};

// ctest -N lists the case's name, not its bytes.
void PrintTo(const Exchange& e, std::ostream* os) { *os << e.name; }

// Gives each '\n'-terminated piece to a new session and returns what was answered by then. Text
// after the last '\n' is never sent. Nothing here releases held replies, so tests that use Held
// drive a session themselves.
std::string run(FakeRigBackend& backend, const std::string& lines)
{
    // Declared before the session because the session's callback writes into it by reference; in
    // this order it is destroyed after the session.
    std::string out;
    RigSession session(backend, [&](const std::string& a) { out += a; });
    std::size_t start = 0;
    // For "f\nt\n", end is 1 and "f" is sent, then start is 2, end is 3 and "t" is sent; the
    // search from 4 finds nothing and the loop stops. Only the '\n' is cut off: a '\r' before it,
    // or an empty line, goes to the session as it is.
    for (std::size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1)
        session.handleLine(std::string_view(lines).substr(start, end - start));
    return out;
}

class RigSessionExchange : public ::testing::TestWithParam<Exchange> {};

TEST_P(RigSessionExchange, AnswersAsRigctld)
{
    FakeRigBackend backend;
    // Both settings have to be in place before run(), since the backend is asked while the lines
    // are being handled.
    backend.reply = GetParam().reply;
    backend.power = GetParam().power;
    EXPECT_EQ(run(backend, GetParam().lines), GetParam().answers);
}

using R = FakeRigBackend::Reply;
// One NUL byte as a std::string. Written inside a literal, the NUL would end the conversion to
// std::string and cut the row short; joined with + it is kept and reaches the session.
const std::string S(1, '\0');

// RPRT -1 marks a malformed or out-of-range argument, -11 something not offered, -9 a refusal and
// -5 a timeout. Levels snap to the bars' steps: squelch 0.5 of 9 is 4.5, which rounds to the even
// 4 and reads back as 4/9, 0.444444. A leading '+' separates the extended answer with newlines,
// while ';' or '|' serves as the separator itself. After \set_vfo_opt 1 a command names its side
// first without selecting it, so "f currVFO" still reads Main after "F Sub". The closing lambda
// makes each row's name part of the test name, so names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Lines, RigSessionExchange,
    ::testing::Values(
        // Frequency
        Exchange{"GetFrequency", "f\n", "145500000\n"}, Exchange{"GetFrequencyLongForm", "\\get_freq\n", "145500000\n"},
        Exchange{"SetFrequencyThenRead", "F 430500000\nf\n", "RPRT 0\n430500000\n"},
        Exchange{"SetFrequencyWithFraction", "F 430500000.000000\nf\n", "RPRT 0\n430500000\n"},
        Exchange{"SetFrequencyLongForm", "\\set_freq 7000000\nf\n", "RPRT 0\n7000000\n"},
        // Numbers in the forms rigctld reads
        Exchange{"SetFrequencyWithPlus", "F +145600000\nf\n", "RPRT 0\n145600000\n"},
        Exchange{"SetFrequencyWithPointZero", "F 145600000.0\nf\n", "RPRT 0\n145600000\n"},
        Exchange{"SetFrequencyEndingInPoint", "F 145600000.\nf\n", "RPRT 0\n145600000\n"},
        Exchange{"SetFrequencyWithExponent", "F 1.456e8\nf\n", "RPRT 0\n145600000\n"},
        Exchange{"SetFrequencySignedExponent", "F +1.456E+08\nf\n", "RPRT 0\n145600000\n"},
        Exchange{"SetFrequencyHexadecimal", "F 0x8AB6A60\nf\n", "RPRT 0\n145451616\n"},
        Exchange{"SetFrequencyLeadingPoint", "F .5e8\nf\n", "RPRT 0\n50000000\n"},
        Exchange{"LevelWithPlusAndLeadingPoint", "L SQL +.5\nl SQL\n", "RPRT 0\n0.444444\n"},
        Exchange{"PassbandAndPttWithPlus", "M AM +6000\nT +0\n", "RPRT 0\nRPRT 0\n"},
        Exchange{"SetFrequencyWithUnitIsInvalid", "F 14.5MHz\n", "RPRT -1\n"},
        Exchange{"SetFrequencyTwoSignsIsInvalid", "F +-5\n", "RPRT -1\n"},
        Exchange{"SetFrequencyPlusAloneIsInvalid", "F +\n", "RPRT -1\n"},
        Exchange{"SetFrequencyHexPrefixAloneIsInvalid", "F 0x\n", "RPRT -1\n"},
        Exchange{"SetFrequencyInfinityIsInvalid", "F +inf\n", "RPRT -1\n"},
        Exchange{"ExtendedNewlines", "+f\n", "get_freq:\nFrequency: 145500000\nRPRT 0\n"},
        Exchange{"ExtendedSemicolons", ";f\n", "get_freq:;Frequency: 145500000;RPRT 0\n"},
        Exchange{"ExtendedBars", "|f\n", "get_freq:|Frequency: 145500000|RPRT 0\n"},
        Exchange{"ExtendedLongForm", "+\\get_freq\n", "get_freq:\nFrequency: 145500000\nRPRT 0\n"},
        Exchange{"ExtendedSetEchoesArguments", "+F 14000000\n", "set_freq: 14000000\nRPRT 0\n"},
        Exchange{"LeadingBlanksAndCarriageReturn", "  f\r\n", "145500000\n"},
        // Mode
        Exchange{"GetModeWithTypicalPassband", "m\n", "FM\n15000\n"},
        Exchange{"ExtendedMode", "+m\n", "get_mode:\nMode: FM\nPassband: 15000\nRPRT 0\n"},
        Exchange{"SetModeThenRead", "M AM 0\nm\n", "RPRT 0\nAM\n8000\n"},
        Exchange{"SetModePassbandIgnored", "M WFM 15000\nm\n", "RPRT 0\nWFM\n230000\n"},
        Exchange{"SideBandPassband", "M USB 0\nm\nM LSB 0\nm\n", "RPRT 0\nUSB\n2400\nRPRT 0\nLSB\n2400\n"},
        Exchange{"UnknownModeIsInvalid", "M PKTUSB 0\n", "RPRT -1\n"},
        Exchange{"ModeWithoutPassbandIsInvalid", "M AM\n", "RPRT -1\n"},
        // VFO: the two sides
        Exchange{"StartsOnMain", "v\n", "Main\n"},
        Exchange{"SubThenFrequency", "V Sub\nv\nf\n", "RPRT 0\nSub\n433000000\n"},
        Exchange{"VfoBNamesSub", "V VFOB\nv\nm\n", "RPRT 0\nVFOB\nAM\n8000\n"},
        Exchange{"SetOnSubLeavesMain", "V Sub\nF 430000000\nV Main\nf\n", "RPRT 0\nRPRT 0\nRPRT 0\n145500000\n"},
        Exchange{"CurrVfoKeepsSide", "V Sub\nV currVFO\nv\n", "RPRT 0\nRPRT 0\nSub\n"},
        Exchange{"UnknownVfoIsInvalid", "V VFOC\n", "RPRT -1\n"},
        Exchange{"ExtendedVfo", "+v\n", "get_vfo:\nVFO: Main\nRPRT 0\n"},
        // Levels over the bars' ranges
        Exchange{"VolumeAsFraction", "l AF\n", "0.333333\n"},
        Exchange{"SquelchToNearestStep", "L SQL 0.5\nl SQL\n", "RPRT 0\n0.444444\n"},
        Exchange{"VolumeFull", "L AF 1\nl AF\n", "RPRT 0\n1.000000\n"},
        Exchange{"ExtendedLevel", "+l AF\n", "get_level: AF\n0.333333\nRPRT 0\n"},
        Exchange{"ExtendedSetLevel", ";L AF 0.3\n", "set_level: AF 0.3;RPRT 0\n"},
        Exchange{"LevelAboveOneIsInvalid", "L AF 1.5\n", "RPRT -1\n"},
        Exchange{"LevelNotANumberIsInvalid", "L SQL half\n", "RPRT -1\n"},
        Exchange{"LevelTheReceiverLacks", "l RFPOWER\n", "RPRT -11\n"},
        Exchange{"LevelUnknown", "l XYZ\n", "RPRT -1\n"},
        // A receiver does not transmit
        Exchange{"PttIsOff", "t\n", "0\n"}, Exchange{"ExtendedPtt", "+t\n", "get_ptt:\nPTT: 0\nRPRT 0\n"},
        Exchange{"TransmitRefused", "T 1\n", "RPRT -11\n"}, Exchange{"ReceiveAccepted", "T 0\n", "RPRT 0\n"},
        // Handshake
        Exchange{"ChkVfoOff", "\\chk_vfo\n", "0\n"}, Exchange{"ExtendedChkVfo", "+\\chk_vfo\n", "ChkVFO: 0\n"},
        Exchange{"PowerOn", "\\get_powerstat\n", "1\n"}, Exchange{"ModeNotLocked", "\\get_lock_mode\n", "0\n"},
        Exchange{"ExtendedModeNotLocked", "+\\get_lock_mode\n", "get_lock_mode:\nLocked: 0\nRPRT 0\n"},
        Exchange{"ExtendedPower", "+\\get_powerstat\n", "get_powerstat:\nPower Status: 1\nRPRT 0\n"},
        Exchange{"PowerOffWithoutPort", "\\get_powerstat\n+\\get_powerstat\n",
                 "0\nget_powerstat:\nPower Status: 0\nRPRT 0\n", R::AtOnce, false},
        // Split: off, the receiving side would be the one to transmit
        Exchange{"SplitOff", "s\n", "0\nMain\n"}, Exchange{"SplitOffLongForm", "\\get_split_vfo\n", "0\nMain\n"},
        Exchange{"SplitOffOnSub", "V Sub\ns\n", "RPRT 0\n0\nSub\n"},
        Exchange{"SplitInTheClientsNames", "V VFOA\ns\n", "RPRT 0\n0\nVFOA\n"},
        Exchange{"ExtendedSplit", "+s\n", "get_split_vfo:\nSplit: 0\nTX VFO: Main\nRPRT 0\n"},
        Exchange{"ExtendedSplitSemicolons", ";s\n", "get_split_vfo:;Split: 0;TX VFO: Main;RPRT 0\n"},
        Exchange{"SplitOfTheNamedVfo", "\\set_vfo_opt 1\ns VFOB\n+s Main\n",
                 "RPRT 0\n0\nSub\nget_split_vfo: Main\nSplit: 0\nTX VFO: Main\nRPRT 0\n"},
        Exchange{"SplitOffAccepted", "S 0 VFOA\nS 0 Sub\n\\set_split_vfo 0 currVFO\n", "RPRT 0\nRPRT 0\nRPRT 0\n"},
        Exchange{"ExtendedSplitOff", "+S 0 VFOB\n", "set_split_vfo: 0 VFOB\nRPRT 0\n"},
        Exchange{"SplitOffWithVfoArgument", "\\set_vfo_opt 1\nS VFOA 0 VFOA\n", "RPRT 0\nRPRT 0\n"},
        Exchange{"SplitOnNotAvailable", "S 1 VFOB\n", "RPRT -11\n"},
        Exchange{"SplitUnknownVfoIsInvalid", "S 0 Foo\n", "RPRT -1\n"},
        Exchange{"SplitNotANumberIsInvalid", "S on VFOB\n", "RPRT -1\n"},
        Exchange{"SplitWithoutVfoIsInvalid", "S 0\n", "RPRT -1\n"},
        // VFO arguments once the client asked for them
        Exchange{"VfoOptTurnsChkVfoOn", "\\set_vfo_opt 1\n\\chk_vfo\n", "RPRT 0\n1\n"},
        Exchange{"VfoArgumentNamesSide", "\\set_vfo_opt 1\nf VFOB\nf Main\n", "RPRT 0\n433000000\n145500000\n"},
        Exchange{"VfoArgumentOnSet", "\\set_vfo_opt 1\nF Sub 430500000\nf Sub\nf currVFO\n",
                 "RPRT 0\nRPRT 0\n430500000\n145500000\n"},
        Exchange{"VfoArgumentOnLevelAndMode", "\\set_vfo_opt 1\nL VFOB AF 1\nl VFOB AF\nM VFOA CW 0\nm VFOA\n",
                 "RPRT 0\nRPRT 0\n1.000000\nRPRT 0\nCW\n500\n"},
        Exchange{"ExtendedEchoesVfo", "\\set_vfo_opt 1\n+f Main\n",
                 "RPRT 0\nget_freq: Main\nFrequency: 145500000\nRPRT 0\n"},
        Exchange{"VfoArgumentMissing", "\\set_vfo_opt 1\nf\n", "RPRT 0\nRPRT -1\n"},
        Exchange{"VfoArgumentUnknown", "\\set_vfo_opt 1\nf Foo\n", "RPRT 0\nRPRT -1\n"},
        Exchange{"VfoOptOffAgain", "\\set_vfo_opt 1\n\\set_vfo_opt 0\nf\n", "RPRT 0\nRPRT 0\n145500000\n"},
        // Argument errors
        Exchange{"SetFrequencyWithoutArgument", "F\n", "RPRT -1\n"},
        Exchange{"SetFrequencyNotANumber", "F abc\n", "RPRT -1\n"},
        Exchange{"SetFrequencyNegative", "F -5\n", "RPRT -1\n"},
        Exchange{"SetFrequencyTooLarge", "F 1e300\n", "RPRT -1\n"},
        Exchange{"SurplusArgument", "f extra\n", "RPRT -1\n"},
        Exchange{"ExtendedError", "+F abc\n", "set_freq: abc\nRPRT -1\n"},
        // What the receiver does not have
        Exchange{"UnknownShortCommand", "k\n", "RPRT -11\n"}, Exchange{"UnknownWord", "xyz\n", "RPRT -11\n"},
        Exchange{"UnknownLongCommand", "\\foo\n", "RPRT -11\n"},
        Exchange{"ProtocolCommandLacking", "i\n", "RPRT -11\n"},
        Exchange{"ExtendedLackingKeepsHeader", "+i\n", "get_split_freq:\nRPRT -11\n"},
        Exchange{"DumpCaps", "\\dump_caps\n", "RPRT -11\n"},
        // Junk
        Exchange{"EmptyLinesIgnored", "\n   \n\r\nf\n", "145500000\n"}, Exchange{"PrefixAlone", "+\n", "RPRT -11\n"},
        Exchange{"NulAfterCommand", "f" + S + "\n", "RPRT -11\n"}, Exchange{"NulAlone", S + "\n", "RPRT -11\n"},
        Exchange{"BinaryBytes", "\x01\xff\x80\x7f\n", "RPRT -11\n"},
        Exchange{"NulInArgument", "F 14" + S + "000\n", "RPRT -1\n"},
        // Session end
        Exchange{"QuitAnswersThenIgnores", "q\nf\n", "RPRT 0\n"}, Exchange{"QuitUpperCase", "Q\n", "RPRT 0\n"},
        // The receiver's outcome
        Exchange{"SetRefused", "F 430500000\n", "RPRT -9\n", R::Refuse},
        Exchange{"GetRefused", "f\n", "RPRT -9\n", R::Refuse},
        Exchange{"ExtendedRefused", "+M CW 0\n", "set_mode: CW 0\nRPRT -9\n", R::Refuse},
        Exchange{"SetTimedOut", "L AF 0.5\n", "RPRT -5\n", R::TimeOut},
        Exchange{"GetTimedOut", "m\n", "RPRT -5\n", R::TimeOut},
        Exchange{"LocalAnswersNeedNoReceiver", "t\nv\n\\chk_vfo\n", "0\nMain\n0\n", R::TimeOut}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks chosen pieces of the long answer instead of all of it: its first three lines, one range,
// the level masks and the closing line.
TEST(RigSessionDumpState, DescribesTheReceiverAndEnds)
{
    FakeRigBackend backend;
    const std::string out = run(backend, "\\dump_state\n");
    EXPECT_EQ(out.substr(0, 6), "1\n2\n0\n");
    EXPECT_NE(out.find("100000.000000 1300000000.000000 0x6f"), std::string::npos);
    // 0x28 has two bits set, 0x20 and 0x08, for the two levels; the mask is expected on two
    // successive lines.
    EXPECT_NE(out.find("\n0x28\n0x28\n"), std::string::npos) << "levels AF and SQL";
    EXPECT_EQ(out.substr(out.size() - 5), "done\n");
    // The description comes from the session alone, so a client can fetch it without a single
    // request to the receiver.
    EXPECT_TRUE(backend.calls.empty());
}

TEST(RigSessionDumpState, EachSideOffersOnlyTheModesItTakes)
{
    FakeRigBackend backend;
    // The masks add up from the filter lines checked below: 0x20 FM, 0x40 WFM, 0x1 AM, 0x8 and 0x4
    // for the two sidebands, 0x2 CW. All six give 0x6f for MAIN; FM and AM alone give 0x21 for
    // SUB.
    const std::string out = run(backend, "\\dump_state\n");
    // MAIN (VFOA, Main): AM CW USB LSB FM WFM; SUB (VFOB, Sub): AM FM.
    EXPECT_NE(out.find("\n100000.000000 1300000000.000000 0x6f -1 -1 0x4000001 0x0\n"
                       "100000.000000 1300000000.000000 0x21 -1 -1 0x2000002 0x0\n"
                       "0 0 0 0 0 0 0\n"),
              std::string::npos)
        << out;
    // The leading newline ties the match to the start of a line, and the lines must follow one
    // another in this order up to "0 0". The widths repeat those the mode rows of the table
    // expect, so a changed passband has to be changed in both places.
    EXPECT_NE(out.find("\n0x20 15000\n0x40 230000\n0x1 8000\n0x8 2400\n0x4 2400\n0x2 500\n0 0\n"), std::string::npos)
        << "filters: the passbands get_mode reports\n"
        << out;
}

// "V Sub" leaves no entry of its own: the session keeps the selected side and passes it as 0 for
// Main or 1 for Sub with each later call. The passband of "M AM 0" is not passed on, and squelch
// arrives as the fraction 0.5, not yet as a bar step.
TEST(RigSessionCalls, EachRequestReachesTheBackendWithItsSideAndValue)
{
    FakeRigBackend backend;
    run(backend, "F 430500000\nV Sub\nM AM 0\nL SQL 0.5\nl AF\n");
    EXPECT_EQ(
        backend.calls,
        (std::vector<std::string>{"setFrequency 0 430500000", "setMode 1 AM", "setSquelch 1 0.500000", "getVolume 1"}));
}

// With Held, the backend keeps each reply until it is released. "f" goes out at once, while "t"
// and "m" queue behind it.
TEST(RigSessionOrder, AnswersInRequestOrderWhenTheReceiverIsSlow)
{
    FakeRigBackend backend;
    backend.reply = FakeRigBackend::Reply::Held;
    std::string out;
    RigSession session(backend, [&](const std::string& a) { out += a; });
    session.handleLine("f");
    session.handleLine("t");  // answerable at once, yet after f
    session.handleLine("m");
    EXPECT_EQ(out, "");
    // The count covers the request already at the receiver as well as the two behind it.
    EXPECT_EQ(session.waiting(), 3u);
    EXPECT_EQ(backend.heldCount(), 1u) << "one request at the receiver at a time";
    // One release does three things: it answers "f", lets the local answer to "t" follow, and
    // sends "m" to the backend, where the next release finds it.
    backend.releaseOne();
    EXPECT_EQ(out, "145500000\n0\n");
    backend.releaseOne();
    EXPECT_EQ(out, "145500000\n0\nFM\n15000\n");
    EXPECT_EQ(session.waiting(), 0u);
}

// The backend still holds the completion callback when the inner block destroys the session.
// Calling it afterwards must neither touch the dead session nor produce an answer. The string and
// the backend live outside the block, so a late write would show up in the comparison.
TEST(RigSessionOrder, AnswerArrivingAfterTheSessionEndedIsDropped)
{
    FakeRigBackend backend;
    backend.reply = FakeRigBackend::Reply::Held;
    std::string out;
    {
        RigSession session(backend, [&](const std::string& a) { out += a; });
        session.handleLine("F 7000000");
    }
    backend.releaseAll();
    EXPECT_EQ(out, "");
}

// A backend that answers twice: the second answer must not stand in for the next request's.
class TwiceBackend : public FakeRigBackend {
public:
    // Copy of the latest completion callback, kept so that a test can call it again after it has
    // been used.
    Done first;
    // Answers from inside the call, so the session must cope with completion before setFrequency
    // has returned. The base version is not called, so the new frequency is not stored. Other
    // requests still follow the base class and its reply setting.
    void setFrequency(int, long long, Done done) override
    {
        first = done;
        done(RigOutcome::Ok);
    }
};

TEST(RigSessionOrder, RepeatedAnswerIsIgnored)
{
    TwiceBackend backend;
    // Holds only the "f" below, since the override above answers "F" whatever this says.
    backend.reply = FakeRigBackend::Reply::Held;
    std::string out;
    RigSession session(backend, [&](const std::string& a) { out += a; });
    session.handleLine("F 7000000");
    session.handleLine("f");
    // The repeat arrives while "f" is outstanding. Were it taken for the answer to "f", the client
    // would read "RPRT -9" there and every later answer would be one request off.
    backend.first(RigOutcome::Refused);
    EXPECT_EQ(out, "RPRT 0\n");
    backend.releaseOne();
    // Still the starting frequency and not 7000000, because the override never stored the set
    // value.
    EXPECT_EQ(out, "RPRT 0\n145500000\n");
}

TEST(RigSessionQuit, TellsTheServer)
{
    FakeRigBackend backend;
    int quits = 0;
    // The third argument is called when the client quits. A second "q" falls on an ended session,
    // so the count must stay at 1.
    RigSession session(
        backend, [](const std::string&) {}, [&] { ++quits; });
    session.handleLine("q");
    session.handleLine("q");
    EXPECT_EQ(quits, 1);
}

// The comma locale comes from glibc's localedef; a Windows build has neither.
#ifndef _WIN32
// A desktop in German: the process's C locale writes "0,5". Hamlib's client reads such a
// level as 0, so every number on the wire stays in the C locale whatever the user's
// language. The comma locale is built here from the system's locale sources.
class RigSessionUnderACommaLocale : public ::testing::Test {
protected:
    // Runs once for the suite, because building a locale is slow compared with the tests that use
    // it.
    static void SetUpTestSuite()
    {
        // The process id keeps test processes running side by side from building into, or
        // deleting, each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("vq-comma-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::string make = "localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() + "' 2>/dev/null";
        // Any non-zero status, including the shell's own when localedef is not installed, leaves
        // this false, and the tests are skipped instead of failing.
        built_ = std::system(make.c_str()) == 0;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

    void SetUp() override
    {
        // The skip returns from SetUp and the test body does not run, but TearDown still does;
        // resetting the locale there is harmless.
        if (!built_)
            GTEST_SKIP() << "localedef could not build de_DE.UTF-8 (Debian package locales)";
        ::setenv("LOCPATH", folder_.c_str(), 1);
        // glibc looks at LOCPATH when the locale is loaded, so the variable has to be set before
        // this call.
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
        char comma[8];
        std::snprintf(comma, sizeof comma, "%.1f", 0.5);
        // Proves the precondition: under a locale that writes "0.5" the test would pass without
        // showing anything.
        ASSERT_STREQ(comma, "0,5") << "the locale built has no decimal comma";
    }
    void TearDown() override
    {
        // The locale belongs to the whole process, so leaving it set would change number
        // formatting for tests that run later.
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
    }

    // Static because SetUpTestSuite and TearDownTestSuite run without a fixture object.
    static inline std::filesystem::path folder_;
    static inline bool built_ = false;
};

// Covers both directions. Reading "0.5" by the German rules would stop at the point and not yield
// the step behind 0.444444; writing by them would give "0,333333". The last request repeats the
// check for the extended form.
TEST_F(RigSessionUnderACommaLocale, LevelsAreWrittenAndReadWithAPoint)
{
    FakeRigBackend backend;
    EXPECT_EQ(run(backend, "l AF\nL SQL 0.5\nl SQL\n+l AF\n"),
              "0.333333\nRPRT 0\n0.444444\nget_level: AF\n0.333333\nRPRT 0\n");
}
#endif

}  // namespace
