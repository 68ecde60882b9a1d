// SPDX-License-Identifier: GPL-3.0-or-later
// The settings record and its file r30rmtpad.ini.
#include "AppSettings.h"
#include "CodePage.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The file that SaveSettings writes from the defaults, spelled out.
const std::string kDefaultFile = "ComPort=\r\n"
                                 "FrqPoling=1\r\n"
                                 "WinMode=1\r\n"
                                 "pm_0=P1|145.0\r\n"
                                 "pm_1=P2|145.0\r\n"
                                 "pm_2=P3|145.0\r\n"
                                 "pm_3=P4|145.0\r\n"
                                 "pm_4=P5|145.0\r\n"
                                 "pm_5=P6|145.0\r\n"
                                 "pm_6=P7|145.0\r\n"
                                 "pm_7=P8|145.0\r\n"
                                 "pm_8=P9|145.0\r\n"
                                 "pm_9=P10|145.0\r\n"
                                 "ps_0=P1|145.0\r\n"
                                 "ps_1=P2|145.0\r\n"
                                 "ps_2=P3|145.0\r\n"
                                 "ps_3=P4|145.0\r\n"
                                 "ps_4=P5|145.0\r\n"
                                 "ps_5=P6|145.0\r\n"
                                 "ps_6=P7|145.0\r\n"
                                 "ps_7=P8|145.0\r\n"
                                 "ps_8=P9|145.0\r\n"
                                 "ps_9=P10|145.0\r\n";

// Cuts only at CR LF, so a lone CR or LF stays inside its line and shows up in a comparison. A CR
// LF at the very end adds no empty line: "a\r\nb\r\n" gives two entries, which is why a full
// settings file counts as 23.
std::vector<std::string> SplitCrLf(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (;;) {
        auto pos = text.find("\r\n", start);
        if (pos == std::string::npos) {
            // After a final CR LF start equals the size, so nothing is left to add.
            if (start < text.size())
                lines.push_back(text.substr(start));  // an unterminated rest
            return lines;
        }
        lines.push_back(text.substr(start, pos - start));
        start = pos + 2;
    }
}

// Checks the record value by value. Slots count from 0 but titles from 1, so slot 0 holds P1 and
// slot 9 holds P10, in the main and the sub presets alike.
void ExpectDefaults(const Settings& s)
{
    EXPECT_EQ(*s.comPort, PortChoice::None());
    EXPECT_EQ(*s.polling, PollingSwitch::On);
    EXPECT_EQ(*s.windowKind, WindowKind::FrontPanel);
    for (int i = 0; i < 10; ++i) {
        const std::vector<std::string> want{"P" + std::to_string(i + 1), "145.0"};
        EXPECT_EQ(s.mainPresets[i].fields, want) << "pm_" << i;
        EXPECT_EQ(s.subPresets[i].fields, want) << "ps_" << i;
    }
}

// A record far from the defaults, to see that LoadSettings starts from the defaults.
Settings Scribbled()
{
    Settings s;
    s.comPort = PortChoice::Port(9);
    s.polling = PollingSwitch::Suspended;
    s.windowKind = WindowKind::Tables;
    // Three fields in one bank and none in the other: neither is the two that a default slot has,
    // so a slot that a load leaves untouched is noticed.
    for (int i = 0; i < 10; ++i) {
        s.mainPresets[i].fields = {"x", "y", "z"};
        s.subPresets[i].fields = {};
    }
    return s;
}

// Gives each test its own temporary folder with the settings path inside it. The path is built
// from dir, so dir must stay declared before it: members are initialised in the order of their
// declaration.
class SettingsFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = SettingsPath(dir.str());

    // The code pages of Linux, which a Windows build under test is given too.
    SettingsCodePages pages{codepage::kShiftJis, codepage::kUtf8};

    // Loads over a scribbled record, so that whatever the text does not set must come from the
    // defaults and not from what the record held. The code pages are those of the fixture, and a
    // test that wants others must set them before this call.
    Settings LoadText(const std::string& text)
    {
        WriteBytes(path, text);
        Settings s = Scribbled();
        LoadSettings(path, s, pages);
        return s;
    }
    // Returns the raw bytes of the file, not decoded text, so encodings and line ends can be
    // compared. A failed save is reported with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    std::string SaveText(const Settings& s)
    {
        EXPECT_TRUE(SaveSettings(path, s));
        return ReadBytes(path);
    }
    // Loads the text and saves the record untouched, which shows what the program does to a file
    // that it only opens and writes back.
    std::string RoundTrip(const std::string& text) { return SaveText(LoadText(text)); }
};

}  // namespace

// ---- record -------------------------------------------------------------------------

TEST(SettingsRecord, DefaultsAtConstructionAndAfterSetDefaults)
{
    // A new record is checked for its three scalars only. The presets are checked after
    // setDefaults, which must also clear away the scribbled fields.
    Settings fresh;
    EXPECT_EQ(*fresh.comPort, PortChoice::None());
    EXPECT_EQ(*fresh.polling, PollingSwitch::On);
    EXPECT_EQ(*fresh.windowKind, WindowKind::FrontPanel);
    Settings s = Scribbled();
    s.setDefaults();
    ExpectDefaults(s);
}

// Slots 0 to 9 are the main presets and 10 to 19 the sub presets, so slot 13 is subPresets[3]. The
// result is the address of the slot in the record itself, and a number just outside the range on
// either side gives null.
TEST(SettingsRecord, SlotNumbersMapToMainThenSub)
{
    Settings s;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(s.slot(i), &s.mainPresets[i]);
        EXPECT_EQ(s.slot(10 + i), &s.subPresets[i]);
    }
    EXPECT_EQ(s.slot(-1), nullptr);
    EXPECT_EQ(s.slot(20), nullptr);
}

// A slot may hold fewer or more than two fields, as the file gave them. The accessors read a
// missing field as empty and pass over the extra ones, while set leaves exactly two fields, so the
// third one is gone afterwards.
TEST(SettingsRecord, PresetSlotFieldsReadAsEmptyWhenMissing)
{
    PresetSlot p;
    EXPECT_EQ(p.title(), "");
    EXPECT_EQ(p.frequency(), "");
    p.fields = {"only"};
    EXPECT_EQ(p.title(), "only");
    EXPECT_EQ(p.frequency(), "");
    p.fields = {"a", "b", "c"};
    EXPECT_EQ(p.title(), "a");
    EXPECT_EQ(p.frequency(), "b");
    p.set("Home", "433.500");
    EXPECT_EQ(p.fields, (std::vector<std::string>{"Home", "433.500"}));
}

// A slash is added only where the folder does not end in one. The empty folder gives the bare
// name: a slash there would turn a relative path into one at the root.
TEST(SettingsPath, JoinsFolderAndNameWithOneSlash)
{
    EXPECT_STREQ(kSettingsFileName, "r30rmtpad.ini");
    EXPECT_EQ(SettingsPath("/opt/vq/bin"), "/opt/vq/bin/r30rmtpad.ini");
    EXPECT_EQ(SettingsPath("/opt/vq/bin/"), "/opt/vq/bin/r30rmtpad.ini");
    EXPECT_EQ(SettingsPath("/"), "/r30rmtpad.ini");
    EXPECT_EQ(SettingsPath("rel"), "rel/r30rmtpad.ini");
    EXPECT_EQ(SettingsPath(""), "r30rmtpad.ini");
}

// ---- load ---------------------------------------------------------------------------

TEST_F(SettingsFile, NoFileGivesDefaults)
{
    Settings s = Scribbled();
    LoadSettings(dir.file("absent.ini"), s);
    ExpectDefaults(s);
    EXPECT_FALSE(fs::exists(dir.file("absent.ini")));  // loading creates nothing
}

TEST_F(SettingsFile, PathThatIsAFolderGivesDefaults)
{
    Settings s = Scribbled();
    // The path exists but cannot be read as a file, and the outcome must be the same as for no
    // file.
    LoadSettings(dir.str(), s);
    ExpectDefaults(s);
}

// The program's record is loaded once over whatever it held and saved as loaded.
TEST_F(SettingsFile, LoadReplacesTheWholeRecordAndSaveWritesIt)
{
    // The file names only the port. The window kind, scribbled as Tables, must therefore be back
    // at FrontPanel after the load.
    WriteBytes(path, "ComPort=7\r\n");
    Settings AppSettings = Scribbled();
    LoadSettings(path, AppSettings);
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(7));
    EXPECT_EQ(*AppSettings.windowKind, WindowKind::FrontPanel);
    ASSERT_TRUE(SaveSettings(path, AppSettings));
    EXPECT_EQ(SplitCrLf(ReadBytes(path))[0], "ComPort=7");
}

// A file with one line still gives a complete record, and the save writes all of it: 3 scalars, 10
// main and 10 sub presets make the 23 lines. The one value that was read is the only difference
// from the default file.
TEST_F(SettingsFile, OnlyWinModeLineGivesDefaultsElsewhereAndSavesAll23Lines)
{
    Settings s = LoadText("WinMode=4\r\n");
    EXPECT_EQ(*s.windowKind, WindowKind::Tables);
    EXPECT_EQ(*s.comPort, PortChoice::None());
    EXPECT_EQ(*s.polling, PollingSwitch::On);
    Settings d;
    d.setDefaults();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(s.mainPresets[i].fields, d.mainPresets[i].fields);
        EXPECT_EQ(s.subPresets[i].fields, d.subPresets[i].fields);
    }
    std::string want = kDefaultFile;
    // Nine is the length of "WinMode=1", so the line end after it stays in place.
    want.replace(want.find("WinMode=1"), 9, "WinMode=4");
    EXPECT_EQ(SaveText(s), want);
    EXPECT_EQ(SplitCrLf(want).size(), 23u);
}

TEST_F(SettingsFile, DefaultsSaveAsThe23LinesInFixedOrder)
{
    Settings s;
    s.setDefaults();
    const std::string text = SaveText(s);
    EXPECT_EQ(text, kDefaultFile);
    const auto lines = SplitCrLf(text);
    ASSERT_EQ(lines.size(), 23u);
    // Every line ends with CR LF and there is no lone LF.
    EXPECT_EQ(text.find("\n"), text.find("\r\n") + 1);
    for (std::size_t i = 0, n = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            // Guards the look at the byte before: an LF as the very first byte has none.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(text[i - 1], '\r');
            ++n;
        }
}

// One small file and the texts of the three scalars expected after loading it. A key that the file
// does not set, or that is not recognised, shows its default: empty for ComPort and 1 for the
// other two.
struct LineCase {
    const char* name;
    std::string file;
    std::string comPort, frqPoling, winMode;
};

class SettingsScalarLines : public SettingsFile, public ::testing::WithParamInterface<LineCase> {};

// Compares the kept texts, not the typed values, so that odd text such as "abc" or " 4 " is seen
// exactly as it was read.
TEST_P(SettingsScalarLines, Reads)
{
    const LineCase& c = GetParam();
    Settings s = LoadText(c.file);
    EXPECT_EQ(s.comPort.text(), c.comPort);
    EXPECT_EQ(s.polling.text(), c.frqPoling);
    EXPECT_EQ(s.windowKind.text(), c.winMode);
}

// A key must match byte for byte, and the value runs from the first "=" to the second, if there is
// one: "ComPort=3=5" gives 3 and "ComPort==5" gives the empty text. CR, LF and CR LF each end a
// line, so in "3\r\r\n" the first CR ends the port's line and the CR LF an empty one. Later lines
// win over earlier ones, even with an empty value. The cases with a NUL give their length, since a
// literal would otherwise stop there.
INSTANTIATE_TEST_SUITE_P(
    ScalarLines, SettingsScalarLines,
    ::testing::Values(LineCase{"EmptyValue", "ComPort=\r\n", "", "1", "1"},
                      LineCase{"Plain", "ComPort=3\r\nFrqPoling=0\r\nWinMode=4\r\n", "3", "0", "4"},
                      LineCase{"ValueBetweenFirstAndSecondEquals", "ComPort=3=5\r\n", "3", "1", "1"},
                      LineCase{"ValueEmptyBeforeSecondEquals", "ComPort==5\r\n", "", "1", "1"},
                      LineCase{"BlanksAroundEqualsIgnored", "WinMode = 4\r\n", "", "1", "1"},
                      LineCase{"BlankBeforeEqualsIgnored", "WinMode =4\r\n", "", "1", "1"},
                      LineCase{"LeadingBlankKeyIgnored", " WinMode=4\r\n", "", "1", "1"},
                      LineCase{"TabInKeyIgnored", "WinMode\t=4\r\n", "", "1", "1"},
                      LineCase{"BlankAfterEqualsKept", "WinMode= 4 \r\n", "", "1", " 4 "},
                      LineCase{"KeyIsCaseSensitive", "winmode=4\r\nCOMPORT=3\r\nFrqpoling=0\r\n", "", "1", "1"},
                      LineCase{"KeyPrefixOrSuffixIgnored", "ComPort2=3\r\nXComPort=4\r\nComPor=5\r\n", "", "1", "1"},
                      LineCase{"NoEqualsSkipped", "ComPort\r\nComPort 3\r\n\r\n", "", "1", "1"},
                      LineCase{"LastDuplicateWins", "ComPort=3\r\nComPort=5\r\n", "5", "1", "1"},
                      LineCase{"LastDuplicateWinsEvenIfEmpty", "ComPort=3\r\nComPort=\r\n", "", "1", "1"},
                      LineCase{"AnyOrder", "WinMode=4\r\nComPort=2\r\nFrqPoling=0\r\n", "2", "0", "4"},
                      LineCase{"TextKeptUnchanged", "ComPort=abc\r\nFrqPoling=2\r\nWinMode=1.0\r\n", "abc", "2", "1.0"},
                      LineCase{"NoFinalLineEnd", "FrqPoling=1\r\nComPort=12", "12", "1", "1"},
                      LineCase{"LfOnly", "ComPort=3\nFrqPoling=0\nWinMode=4\n", "3", "0", "4"},
                      LineCase{"CrOnly", "ComPort=3\rFrqPoling=0\rWinMode=4\r", "3", "0", "4"},
                      LineCase{"MixedEnds", "ComPort=3\rFrqPoling=0\nWinMode=4\r\n", "3", "0", "4"},
                      LineCase{"CrCrLfIsABlankLine", "ComPort=3\r\r\nWinMode=4\r\n", "3", "1", "4"},
                      LineCase{"Utf8BomHidesFirstKey",
                               "\xEF\xBB\xBF"
                               "ComPort=3\r\nWinMode=4\r\n",
                               "", "1", "4"},
                      LineCase{"NulInValueKept", std::string("ComPort=1\0x\r\n", 13), std::string("1\0x", 3), "1", "1"},
                      LineCase{"NulInKeyIgnored", std::string("Com\0Port=1\r\n", 12), "", "1", "1"},
                      LineCase{"EmptyFile", "", "", "1", "1"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

struct PresetCase {
    const char* name;
    std::string line;                 // one file line, without the line end
    int slot;                         // 0..19
    std::vector<std::string> fields;  // held in memory after the load
    std::string saved;                // the line that the next save writes for that slot
};

// Runs the preset cases on the file fixture, so each case starts with an empty folder.
class SettingsPresetLines : public SettingsFile, public ::testing::WithParamInterface<PresetCase> {};

// Follows one preset line through a load and a save. The fields in memory and the saved line are
// checked apart because they may differ: a slot keeps every field it read, but only title and
// frequency are written.
TEST_P(SettingsPresetLines, ReadsAndSaves)
{
    const PresetCase& c = GetParam();
    Settings s = LoadText(c.line + "\r\n");
    EXPECT_EQ(s.slot(c.slot)->fields, c.fields);
    const auto lines = SplitCrLf(SaveText(s));
    ASSERT_EQ(lines.size(), 23u);
    // The three scalar lines come first, then the slots in order, so slot 0 is at index 3 and slot
    // 19 at index 22.
    EXPECT_EQ(lines[3 + c.slot], c.saved);
    // Every other slot keeps its default.
    for (int i = 0; i < 20; ++i) {
        if (i != c.slot) {
            // The default titles start again at P1 in the sub bank: slot 13 gives 13 % 10 + 1,
            // that is P4.
            EXPECT_EQ(s.slot(i)->fields, (std::vector<std::string>{"P" + std::to_string(i % 10 + 1), "145.0"}));
        }
    }
}

// The value is cut at "=" before it is split at the bars. So "pm_4=A=B|146.0" leaves "A" as the
// only field, and the save writes "pm_4=A|" with an empty frequency. With "a|1|x|y" four fields
// are held and "a|1" is written. The saved line always has its bar, even when the line read had
// none. Blanks around title and frequency are part of them.
INSTANTIATE_TEST_SUITE_P(
    PresetLines, SettingsPresetLines,
    ::testing::Values(PresetCase{"Plain", "pm_3=Home|433.500", 3, {"Home", "433.500"}, "pm_3=Home|433.500"},
                      PresetCase{"SubSlot", "ps_9=Air|118.1", 19, {"Air", "118.1"}, "ps_9=Air|118.1"},
                      PresetCase{"ThreeFieldsKeptTwoWritten", "pm_0=a|1|x|y", 0, {"a", "1", "x", "y"}, "pm_0=a|1"},
                      PresetCase{"NoBarTitleOnly", "pm_1=Lonely", 1, {"Lonely"}, "pm_1=Lonely|"},
                      PresetCase{"EmptyValue", "ps_0=", 10, {""}, "ps_0=|"},
                      PresetCase{"OnlyBar", "ps_1=|", 11, {"", ""}, "ps_1=|"},
                      PresetCase{"EmptyTitle", "pm_2=|145.5", 2, {"", "145.5"}, "pm_2=|145.5"},
                      PresetCase{"EqualsCutsValue", "pm_4=A=B|146.0", 4, {"A"}, "pm_4=A|"},
                      PresetCase{"BlanksKept", "pm_5= T | 145.0 ", 5, {" T ", " 145.0 "}, "pm_5= T | 145.0 "},
                      PresetCase{"ShiftJisTitleKeptByteForByte",
                                 "pm_6=\x93\x8C\x8B\x9E|145.0",
                                 6,
                                 {"\xE6\x9D\xB1\xE4\xBA\xAC", "145.0"},  // UTF-8 "東京"
                                 "pm_6=\x93\x8C\x8B\x9E|145.0"},
                      // Bytes that start no character in Shift-JIS: a pair's first byte before
                      // one that cannot follow it, and one at the end.
                      PresetCase{"HighBytesKept",
                                 "ps_2=\x81\x7F\xFC|\x81\x40",
                                 12,
                                 {"\xEF\xBF\xBD\x7F\xEF\xBF\xBD", "\xE3\x80\x80"},
                                 "ps_2=\x81\x7F\xFC|\x81\x40"}),
    [](const ::testing::TestParamInfo<PresetCase>& info) { return std::string(info.param.name); });

// Each line is a near miss of a preset key: one digit too many, wrong case, wrong separator, a
// blank, or a byte just outside the digits. If one of them were taken, its slot would hold X and 1
// in place of the default. A loose digit test would even compute a slot number from the last three
// lines that lies outside the bank.
TEST_F(SettingsFile, PresetKeysMustMatchExactly)
{
    Settings s = LoadText("pm_10=X|1\r\n"
                          "PM_0=X|1\r\n"
                          "pm-0=X|1\r\n"
                          "pm0=X|1\r\n"
                          "px_0=X|1\r\n"
                          "pa_0=X|1\r\n"
                          "pm_a=X|1\r\n"
                          " pm_0=X|1\r\n"
                          "pm_0 =X|1\r\n"
                          "pm_\xD9=X|1\r\n"    // a high byte where the digit goes
                          "pm_\x2F=X|1\r\n"    // just below '0'
                          "pm_\x3A=X|1\r\n");  // just above '9'
    Settings d;
    d.setDefaults();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(s.slot(i)->fields, d.slot(i)->fields) << i;
}

// The main and sub lines alternate and every slot gets its own title and frequency, so a swapped
// bank or an index off by one cannot go unseen. Slot 3, for example, must hold M3 with 103 in the
// main bank and S3 with 203 in the sub bank.
TEST_F(SettingsFile, AllPresetKeysReachTheirSlots)
{
    std::string text;
    for (int i = 0; i < 10; ++i) {
        text += "pm_" + std::to_string(i) + "=M" + std::to_string(i) + "|" + std::to_string(100 + i) + "\r\n";
        text += "ps_" + std::to_string(i) + "=S" + std::to_string(i) + "|" + std::to_string(200 + i) + "\r\n";
    }
    Settings s = LoadText(text);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(s.mainPresets[i].title(), "M" + std::to_string(i));
        EXPECT_EQ(s.mainPresets[i].frequency(), std::to_string(100 + i));
        EXPECT_EQ(s.subPresets[i].title(), "S" + std::to_string(i));
        EXPECT_EQ(s.subPresets[i].frequency(), std::to_string(200 + i));
    }
}

// The later line replaces the whole field list. Nothing of the first is merged in, and the third
// field of the second is kept in memory.
TEST_F(SettingsFile, LastDuplicatePresetWins)
{
    Settings s = LoadText("ps_4=First|1\r\nps_4=Second|2|3\r\n");
    EXPECT_EQ(s.subPresets[4].fields, (std::vector<std::string>{"Second", "2", "3"}));
}

// The save does not escape the bar. The line becomes "pm_0=A|B|145.5", which reads back as three
// fields, so B takes the place of the frequency.
TEST_F(SettingsFile, TitleWithBarDoesNotSurviveSaveAndReload)
{
    Settings s;
    s.setDefaults();
    s.mainPresets[0].set("A|B", "145.5");
    SaveText(s);
    Settings r = Scribbled();
    LoadSettings(path, r);
    EXPECT_EQ(r.mainPresets[0].title(), "A");
    EXPECT_EQ(r.mainPresets[0].frequency(), "B");
}

// The save writes the "=" as it stands, and the loss comes with the reload: the value ends at the
// second "=", which takes the frequency away along with the rest of the title. The next save then
// makes the loss permanent in the file.
TEST_F(SettingsFile, TitleWithEqualsLosesTheRestAtReload)
{
    Settings s;
    s.setDefaults();
    s.mainPresets[0].set("A=B", "145.5");
    EXPECT_EQ(SplitCrLf(SaveText(s))[3], "pm_0=A=B|145.5");
    Settings r = Scribbled();
    LoadSettings(path, r);
    EXPECT_EQ(r.mainPresets[0].fields, std::vector<std::string>{"A"});
    EXPECT_EQ(r.mainPresets[0].frequency(), "");
    EXPECT_EQ(SplitCrLf(SaveText(r))[3], "pm_0=A|");
}

// Text that is no plain number is not tidied up when it is saved: a leading blank, letters and an
// exponent all stay.
TEST_F(SettingsFile, ScalarTextsWrittenBackByteForByte)
{
    Settings s = LoadText("ComPort=abc\r\nFrqPoling= 2x\r\nWinMode=-0.5e3\r\n");
    const auto lines = SplitCrLf(SaveText(s));
    EXPECT_EQ(lines[0], "ComPort=abc");
    EXPECT_EQ(lines[1], "FrqPoling= 2x");
    EXPECT_EQ(lines[2], "WinMode=-0.5e3");
}

// Typed values with their texts beside them: every odd text a hand may leave comes back
// byte for byte while the program does not set it, whatever it reads as.
struct OddScalars {
    const char* name;
    std::string comPort, frqPoling, winMode;
};

class SettingsOddScalars : public SettingsFile, public ::testing::WithParamInterface<OddScalars> {};

// Puts the odd texts into an otherwise default file, so the whole file can be compared after the
// round trip and not just the three lines.
TEST_P(SettingsOddScalars, ComeBackAsTheyWereRead)
{
    const OddScalars& c = GetParam();
    std::string file = kDefaultFile;
    // The count is the length of the three default scalar lines, so the replacement ends exactly
    // where pm_0 starts.
    file.replace(0, std::string("ComPort=\r\nFrqPoling=1\r\nWinMode=1\r\n").size(),
                 "ComPort=" + c.comPort + "\r\nFrqPoling=" + c.frqPoling + "\r\nWinMode=" + c.winMode + "\r\n");
    EXPECT_EQ(RoundTrip(file), file);
    // And once more, from the file the save wrote.
    EXPECT_EQ(RoundTrip(ReadBytes(path)), file);
}

// The texts include some that a number parser would take in part, such as "3x" or "1.0.0", and
// some too large for the integer types: twenty nines do not fit in 64 bits. Whatever value they
// read as, the text must come back, so the save may not write a text made from the value.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsOddScalars,
    ::testing::Values(OddScalars{"Words", "abc", "abc", "abc"}, OddScalars{"LeadingBlank", " 3", " 1", " 1"},
                      OddScalars{"TrailingBlank", "3 ", "0 ", "4 "}, OddScalars{"Fractions", "2.5", "1.0", "1.0"},
                      OddScalars{"FractionBelowOne", "0.7", "0.5", "0.9"}, OddScalars{"Signs", "+3", "-0", "-1"},
                      OddScalars{"NeitherSwitchNorKnownWindow", "0", "2", "2"},
                      OddScalars{"NumbersWithTails", "3x", "1e0", "1.0.0"},
                      OddScalars{"Huge", "99999999999999999999", "10000000000", "1000000000000"},
                      OddScalars{"Empty", "", "", ""}, OddScalars{"Tabs", "\t3", "\t1", "\t4"}),
    [](const ::testing::TestParamInfo<OddScalars>& info) { return std::string(info.param.name); });

// What the program sets is written as it always was, and only that value changes: a port
// opened from " 3" saves as "3", a toggle of "1.0" as "0", the front panel over "1.0" as "1".
TEST_F(SettingsFile, SetValuesAreWrittenInTheProgramsFormAndOnlyThey)
{
    // All three texts read as valid values but differ from the form the program writes. A value
    // that is rewritten without having been set is therefore noticed.
    const std::string odd = "ComPort= 3\r\nFrqPoling=1.0\r\nWinMode=1.0\r\n";
    struct Change {
        const char* name;
        std::function<void(Settings&)> set;
        std::string scalars;  // the three lines the save writes
    };
    // Setting a value drops its old text even where the value stays the same. Toggling twice takes
    // "1.0" to 0 and back to 1, and the file then says "1", not "1.0". Likewise the front panel
    // set over "1.0", which already reads as the front panel, is written as "1".
    const Change changes[] = {
        {"port opened", [](Settings& s) { s.comPort = PortChoice::Port(3); },
         "ComPort=3\r\nFrqPoling=1.0\r\nWinMode=1.0\r\n"},
        {"port forgotten", [](Settings& s) { s.comPort = PortChoice::None(); },
         "ComPort=\r\nFrqPoling=1.0\r\nWinMode=1.0\r\n"},
        {"polling toggled", [](Settings& s) { s.polling = ToggledPolling(*s.polling); },
         "ComPort= 3\r\nFrqPoling=0\r\nWinMode=1.0\r\n"},
        {"toggled back", [](Settings& s) { s.polling = ToggledPolling(ToggledPolling(*s.polling)); },
         "ComPort= 3\r\nFrqPoling=1\r\nWinMode=1.0\r\n"},
        {"front panel opened", [](Settings& s) { s.windowKind = WindowKind::FrontPanel; },
         "ComPort= 3\r\nFrqPoling=1.0\r\nWinMode=1\r\n"},
        {"tables opened", [](Settings& s) { s.windowKind = WindowKind::Tables; },
         "ComPort= 3\r\nFrqPoling=1.0\r\nWinMode=4\r\n"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Loaded again for each change, so that the two untouched scalars have their odd texts
        // each time.
        Settings s = LoadText(odd);
        c.set(s);
        const std::string saved = SaveText(s);
        EXPECT_EQ(saved.substr(0, c.scalars.size()), c.scalars);
        // The changed scalar lines differ in length from case to case, so the rest is compared
        // from their end onwards. It must be the default presets from pm_0 to the end of the file.
        EXPECT_EQ(saved.substr(c.scalars.size()), kDefaultFile.substr(kDefaultFile.find("pm_0")));
    }
}

TEST_F(SettingsFile, CanonicalFileWithEightBitBytesSurvivesLoadAndSave)
{
    // Shift-JIS "東京" and "無線" as titles, a Shift-JIS byte pair and a NUL as scalars.
    std::string text = kDefaultFile;
    // Thirteen bytes: the key with its "=" is eight, then come the pair, the NUL and the line end.
    // The length has to be given because of the NUL. The second byte of the pair is that of a
    // backslash, which must not be taken as a character of its own.
    text.replace(text.find("ComPort=\r\n"), 10, std::string("ComPort=\x83\x5C\0\r\n", 13));
    text.replace(text.find("pm_0=P1|"), 8, "pm_0=\x93\x8C\x8B\x9E|");
    text.replace(text.find("ps_9=P10|145.0"), 14, "ps_9=\x96\xB3\x90\xFC|433.000");
    EXPECT_EQ(RoundTrip(text), text);
}

// Makes two copies of the default file, one with bare LF and one with bare CR. Both must load in
// full, and both must be saved with CR LF, so the line ends of the file read are not remembered.
TEST_F(SettingsFile, LineEndsAreNormalisedToCrLfOnSave)
{
    std::string lf = kDefaultFile, cr = kDefaultFile;
    // Removing the CR leaves the LF at p, so the search can go on from the same place.
    for (auto p = lf.find("\r\n"); p != std::string::npos; p = lf.find("\r\n", p))
        lf.erase(p, 1);
    // Here the LF at p + 1 goes and the CR stays.
    for (auto p = cr.find("\r\n"); p != std::string::npos; p = cr.find("\r\n", p + 1))
        cr.erase(p + 1, 1);
    EXPECT_EQ(RoundTrip(lf), kDefaultFile);
    EXPECT_EQ(RoundTrip(cr), kDefaultFile);
}

// Remarks, section heads, unknown keys and lines with an empty key neither disturb the load nor
// survive the save. The file is written from the record, which holds only the known keys, so a
// remark added by hand is gone after the next save.
TEST_F(SettingsFile, UnknownAndJunkLinesAreDropped)
{
    Settings s = LoadText("; comment\r\n[Section]\r\nFoo=Bar\r\n=\r\n==\r\nComPort=4\r\n");
    EXPECT_EQ(*s.comPort, PortChoice::Port(4));
    std::string want = kDefaultFile;
    want.replace(0, 10, "ComPort=4\r\n");
    EXPECT_EQ(SaveText(s), want);
}

// ---- text encodings -----------------------------------------------------------------

namespace {

const std::string kJushinSjis = "\x8E\xF3\x90\x4D";          // "受信" in Shift-JIS
const std::string kJushinUtf8 = "\xE5\x8F\x97\xE4\xBF\xA1";  // "受信"
const std::string kMusenSjis = "\x96\xB3\x90\xFC";           // "無線" in Shift-JIS
const std::string kMusenUtf8 = "\xE7\x84\xA1\xE7\xB7\x9A";   // "無線"
const std::string kRepl = "\xEF\xBF\xBD";                    // U+FFFD
// The first page is the one tried for a file that is not UTF-8. The second is for text that gives
// no hint, such as a file of plain ASCII: with it Linux writes UTF-8, and a Japanese Windows
// writes Shift-JIS.
const SettingsCodePages kLinux{codepage::kShiftJis, codepage::kUtf8};
const SettingsCodePages kJapaneseWindows{codepage::kShiftJis, codepage::kShiftJis};
const SettingsCodePages kUtf8Windows{codepage::kUtf8, codepage::kUtf8};

// One way through load, edit and save. P1 carries the file's encoding in and shows what becomes of
// an unchanged title, while P2 is the title the program sets and may bring in characters that this
// encoding lacks.
struct TextCase {
    const char* name;
    SettingsCodePages pages;
    std::string fileTitle;   // MAIN P1's title in the file
    std::string shown;       // that title in memory
    std::string newTitle;    // given to MAIN P2 before the save, empty for none
    std::string savedTitle;  // MAIN P1's title in the saved file
    std::string savedNew;    // MAIN P2's
};

// A default file with the first two main titles given as raw bytes in whatever encoding the caller
// chose. The key is part of the text searched for, because the sub presets have the same default
// titles.
std::string WithTitles(const std::string& first, const std::string& second)
{
    std::string text = kDefaultFile;
    text.replace(text.find("pm_0=P1|"), 8, "pm_0=" + first + "|");
    text.replace(text.find("pm_1=P2|"), 8, "pm_1=" + second + "|");
    return text;
}

// Test messages show the case's name instead of a dump of its bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class SettingsText : public SettingsFile, public ::testing::WithParamInterface<TextCase> {};

}  // namespace

TEST_P(SettingsText, ReadsAndWritesTheFilesEncoding)
{
    const TextCase& c = GetParam();
    // Must come before LoadText, which hands the fixture's pages to LoadSettings.
    pages = c.pages;
    Settings s = LoadText(WithTitles(c.fileTitle, "P2"));
    EXPECT_EQ(s.mainPresets[0].fields, (std::vector<std::string>{c.shown, "145.0"}));
    if (!c.newTitle.empty())
        s.mainPresets[1].set(c.newTitle, "145.0");
    // The whole file is compared, so a change of encoding must reach both titles and leave the
    // other lines alone. Without a new title P2 stays as it was.
    EXPECT_EQ(SaveText(s), WithTitles(c.savedTitle, c.newTitle.empty() ? "P2" : c.savedNew));
}

// An unchanged title goes back as the bytes it was read from as long as the file keeps its
// encoding. One new character that Shift-JIS cannot hold and give back, such as the euro sign,
// turns the whole file to UTF-8, and then the old title is converted too: a file in two encodings
// could not be read back. In the last case the Shift-JIS bytes are no UTF-8 and show as three
// U+FFFD and an M, since the final byte 4D is an ASCII letter, but they are still saved unchanged.
INSTANTIATE_TEST_SUITE_P(
    Encodings, SettingsText,
    ::testing::Values(
        TextCase{"ShiftJisUnchangedIsWrittenByteForByte", kLinux, kJushinSjis, kJushinUtf8, "", kJushinSjis, ""},
        // The second byte of "ポ" is that of "|": the title stays whole.
        TextCase{"ShiftJisPairEndingInBarIsNoSeparator", kLinux, "\x83\x7C", "\xE3\x83\x9D", "", "\x83\x7C", ""},
        TextCase{"ChangedTitleIsWrittenInShiftJis", kLinux, kJushinSjis, kJushinUtf8, kMusenUtf8, kJushinSjis,
                 kMusenSjis},
        // Two byte forms of one character: the one in the file stays, though the code page
        // would write the other.
        TextCase{"UnchangedTitleKeepsItsByteFormBesideAChange", kLinux, "\xED\x40", "\xE7\xBA\x8A", kMusenUtf8,
                 "\xED\x40", kMusenSjis},
        TextCase{"EuroSignTurnsTheFileToUtf8", kLinux, kJushinSjis, kJushinUtf8, "\xE2\x82\xAC", kJushinUtf8,
                 "\xE2\x82\xAC"},
        TextCase{"EmojiTurnsTheFileToUtf8", kLinux, kJushinSjis, kJushinUtf8, "\xF0\x9F\x93\xBB", kJushinUtf8,
                 "\xF0\x9F\x93\xBB"},
        // U+301C has Shift-JIS bytes one way only: they read back as U+FF5E.
        TextCase{"WaveDashTurnsTheFileToUtf8", kLinux, kJushinSjis, kJushinUtf8, "\xE3\x80\x9C", kJushinUtf8,
                 "\xE3\x80\x9C"},
        TextCase{"Utf8FileStaysUtf8", kLinux, kJushinUtf8, kJushinUtf8, kMusenUtf8, kJushinUtf8, kMusenUtf8},
        TextCase{"Utf8FileOnJapaneseWindowsStaysUtf8", kJapaneseWindows, kJushinUtf8, kJushinUtf8, kMusenUtf8,
                 kJushinUtf8, kMusenUtf8},
        TextCase{"AsciiFileTakesUtf8OnLinux", kLinux, "Air", "Air", kMusenUtf8, "Air", kMusenUtf8},
        TextCase{"AsciiFileTakesTheCodePageOnWindows", kJapaneseWindows, "Air", "Air", kMusenUtf8, "Air", kMusenSjis},
        // Bytes that are neither UTF-8 nor Shift-JIS show as U+FFFD and are written back.
        TextCase{"BytesOfNoCharacterAreKept", kLinux, "A\x81\x7F\xFC", "A" + kRepl + "\x7F" + kRepl, kMusenUtf8,
                 "A\x81\x7F\xFC", kMusenSjis},
        // When the file turns to UTF-8, the title is written as it was shown.
        TextCase{"BytesOfNoCharacterShowAsWrittenInUtf8", kLinux, "A\x81\x7F\xFC", "A" + kRepl + "\x7F" + kRepl,
                 "\xE2\x82\xAC", "A" + kRepl + "\x7F" + kRepl, "\xE2\x82\xAC"},
        TextCase{"ShiftJisOnUtf8WindowsIsKept", kUtf8Windows, kJushinSjis, kRepl + kRepl + kRepl + "M", kMusenUtf8,
                 kJushinSjis, kMusenUtf8}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The encoding is decided once, not line by line. Both titles come back byte for byte, although
// the second is shown as other characters than its writer meant.
TEST_F(SettingsFile, EncodingIsThatOfTheWholeFile)
{
    // A UTF-8 title after a Shift-JIS one: the file is no UTF-8, so both read as Shift-JIS.
    Settings s = LoadText(WithTitles(kJushinSjis, kJushinUtf8));
    EXPECT_EQ(s.mainPresets[0].title(), kJushinUtf8);
    // The six UTF-8 bytes fall into two Shift-JIS pairs, E5 8F and 97 E4, and the single bytes BF
    // and A1, which are half-width characters. That makes four characters out of two.
    EXPECT_EQ(s.mainPresets[1].title(), "\xE8\x9C\xBF\xE5\xB6\xBA\xEF\xBD\xBF\xEF\xBD\xA1");  // "蜿嶺ｿ｡"
    EXPECT_EQ(SaveText(s), WithTitles(kJushinSjis, kJushinUtf8));
}

TEST_F(SettingsFile, ShiftJisBytesThatTurnUtf8OnSaveAreWrittenAsShown)
{
    // The junk line makes the file no UTF-8, so the UTF-8 title reads as Shift-JIS. The
    // save drops the junk: kept byte for byte, the title would read back as other text.
    Settings s = LoadText(WithTitles(kJushinUtf8, "P2") + "junk=\x96\r\n");
    const std::string shown = s.mainPresets[0].title();
    // Without this the test would prove nothing: the title has to be misread at first for the
    // danger to exist.
    ASSERT_NE(shown, kJushinUtf8);
    SaveText(s);
    // Reads the file that the save just wrote. It is now UTF-8 throughout and holds the title as
    // shown, so the second load gives the same text and a further save changes nothing.
    Settings again = LoadText(ReadBytes(path));
    EXPECT_EQ(again.mainPresets[0].title(), shown);
    EXPECT_EQ(SaveText(again), WithTitles(shown, "P2"));
}

// The scalars pass through the same decoding as the titles. WinMode is not set here and goes back
// as its Shift-JIS bytes, while the port that was set is written in the program's own form.
TEST_F(SettingsFile, ScalarsAreDecodedToo)
{
    Settings s = LoadText("ComPort=\x83\x5C\r\nWinMode=" + kJushinSjis + "\r\n");
    EXPECT_EQ(s.comPort.text(), "\xE3\x82\xBD");  // "ソ"
    EXPECT_EQ(s.windowKind.text(), kJushinUtf8);
    s.comPort = PortChoice::Port(3);
    const auto lines = SplitCrLf(SaveText(s));
    EXPECT_EQ(lines[0], "ComPort=3");
    EXPECT_EQ(lines[2], "WinMode=" + kJushinSjis);
}

// This record was never loaded, so there is no file whose encoding it could keep. The test asks
// NewFileCodePage for the page in use and expects bytes to match, so it holds on either platform.
TEST_F(SettingsFile, ANewRecordIsWrittenInTheNewFilesCodePage)
{
    Settings s;
    s.setDefaults();
    s.mainPresets[0].set(kJushinUtf8, "145.0");
    // UTF-8 on Linux; on Windows the ANSI code page, where it has the characters.
    const bool shiftJis = codepage::NewFileCodePage() == codepage::kShiftJis;
    EXPECT_EQ(SaveText(s), WithTitles(shiftJis ? kJushinSjis : kJushinUtf8, "P2"));
}

// ---- bad input ----------------------------------------------------------------------

TEST_F(SettingsFile, BinaryJunkLoadsWithoutCrash)
{
    // Random bytes may form any mix of line ends, separators and broken characters. The fixed seed
    // makes the same bytes on every run, so a failure can be repeated.
    std::string junk;
    std::mt19937 rng(12345);
    for (int i = 0; i < 200000; ++i)
        junk.push_back(static_cast<char>(rng() & 0xFF));
    // The leading CR LF closes whatever line the junk ended in. Without it the good line would be
    // the tail of a junk line and its key would not match.
    junk += "\r\nWinMode=4\r\n";  // a good line after the junk still counts
    Settings s = LoadText(junk);
    EXPECT_EQ(*s.windowKind, WindowKind::Tables);
    const std::string saved = SaveText(s);
    // No line of the junk may add to the file or push a line out of it.
    EXPECT_EQ(SplitCrLf(saved).size(), 23u);
}

TEST_F(SettingsFile, NulBytesEverywhere)
{
    // Nine bytes after the long NUL line: the key with its "=", one NUL, the bar and two NULs. The
    // fields must be one and two bytes long, so text has to be carried with its length and not end
    // at a NUL.
    Settings s = LoadText(std::string(5000, '\0') + "\r\n" + std::string("pm_1=\0|\0\0", 9) + "\r\n");
    EXPECT_EQ(s.mainPresets[1].fields, (std::vector<std::string>{std::string(1, '\0'), std::string(2, '\0')}));
    EXPECT_EQ(SplitCrLf(SaveText(s))[4], std::string("pm_1=\0|\0\0", 9));
}

// The huge text comes once as a line without "=", which is skipped, and once as the port's value,
// which is kept whole. The short lines before and after must still be read.
TEST_F(SettingsFile, TenMegabyteLine)
{
    const std::string big(10 * 1024 * 1024, 'x');
    Settings s = LoadText("FrqPoling=0\r\n" + big + "\r\nComPort=" + big + "\r\nWinMode=4\r\n");
    EXPECT_EQ(*s.polling, PollingSwitch::Suspended);
    EXPECT_EQ(*s.windowKind, WindowKind::Tables);
    EXPECT_EQ(s.comPort.text().size(), big.size());
    const std::string saved = SaveText(s);
    // A one-character value replaces another in two lines, so only the port adds to the size.
    EXPECT_EQ(saved.size(), kDefaultFile.size() + big.size());  // "1" -> "0", "" -> big
}

// The last line needs no line end, whatever its length. Without a bar all ten megabytes are the
// title.
TEST_F(SettingsFile, TenMegabyteLineWithoutLineEnd)
{
    Settings s = LoadText("ps_0=" + std::string(10 * 1024 * 1024, 'y'));
    EXPECT_EQ(s.subPresets[0].title().size(), 10u * 1024 * 1024);
    EXPECT_EQ(s.subPresets[0].frequency(), "");
}

// Each bar separates two fields, so n bars give n + 1 of them, all empty here. The load sets no
// limit on them, but the save writes only the first two, which leaves the single bar between them.
TEST_F(SettingsFile, MegabyteOfBarsKeepsEveryField)
{
    Settings s = LoadText("pm_0=" + std::string(1024 * 1024, '|'));
    EXPECT_EQ(s.mainPresets[0].fields.size(), 1024u * 1024 + 1);
    EXPECT_EQ(SplitCrLf(SaveText(s))[3], "pm_0=|");
}

// ---- save ---------------------------------------------------------------------------

TEST_F(SettingsFile, SaveReplacesTheWholeOldContent)
{
    // The old content is longer than the new, so a save that wrote over it without cutting the
    // rest off would leave z's at the end.
    WriteBytes(path, std::string(100000, 'z') + "\r\nExtra=1\r\n");
    Settings s;
    s.setDefaults();
    EXPECT_EQ(SaveText(s), kDefaultFile);
}

// Saves twice because the first save makes the file and the second replaces it. After both, the
// folder must hold the settings file and nothing else.
TEST_F(SettingsFile, SaveLeavesNoTemporaryFileBehind)
{
    Settings s;
    s.setDefaults();
    ASSERT_TRUE(SaveSettings(path, s));
    ASSERT_TRUE(SaveSettings(path, s));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"r30rmtpad.ini"});
}

// Symbolic links, permission bits, umask and read-only folders are POSIX matters: Windows
// has access lists instead, and its users do not link settings files.
#ifndef _WIN32
// The safe save renames a new file into place; a linked settings file must stay linked,
// its target must get the text, and the file's permissions must stay the user's.
TEST_F(SettingsFile, SaveWritesThroughLinksAndKeepsTheFilesMode)
{
    struct Case {
        const char* name;
        bool relativeLink;
        bool chained;
    };
    const Case cases[] = {
        {"absolute link", false, false}, {"relative link", true, false}, {"chain of links", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir elsewhere;
        const std::string target = elsewhere.file("real.ini");
        WriteBytes(target, "WinMode=4\r\n");
        // Stricter than the usual mode of a new file, so a replacement that did not take over the
        // old mode would show.
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        // Removes the link of the case before, not the file it leads to.
        fs::remove(path);
        // A relative link is resolved from the folder that holds the link, so the target's path is
        // worked out from dir and not from the current folder.
        std::string linkTo = c.relativeLink ? fs::relative(target, dir.path()).string() : target;
        if (c.chained) {
            // The chain is path to middle.ini to real.ini. The save must follow it to the end: if
            // it stopped after one step, it would replace middle.ini and leave the real file with
            // its old text.
            const std::string middle = dir.file("middle.ini");
            fs::remove(middle);
            fs::create_symlink(linkTo, middle);
            linkTo = "middle.ini";
        }
        fs::create_symlink(linkTo, path);

        Settings s;
        s.setDefaults();
        ASSERT_TRUE(SaveSettings(path, s));

        EXPECT_TRUE(fs::is_symlink(path)) << "the link was replaced by a plain file";
        EXPECT_EQ(ReadBytes(target), kDefaultFile);
        // Masks out everything but the permission bits before comparing with 0600.
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_FALSE(fs::exists(target + ".tmp"));
    }
}

TEST_F(SettingsFile, NewFileGetsTheUsualModeAndAnOldOneKeepsItsOwn)
{
    Settings s;
    s.setDefaults();
    // Fixes the umask so the expected mode does not depend on who runs the tests: 0666 without the
    // bits of 022 is 0644. The umask belongs to the whole process, so the old one is put back
    // after the saves.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(SaveSettings(path, s));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // Differs from the 0644 that a new file gets, so the second save has to take the mode from the
    // old file.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(SaveSettings(path, s));
    ::umask(mask);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

// Saving does not make folders, not even the first missing parent. The caller learns of the
// failure from the result, and the message on stderr names the full path that could not be
// written.
TEST_F(SettingsFile, SaveIntoMissingFolderFailsAndSaysSo)
{
    Settings s;
    s.setDefaults();
    const std::string missing = SettingsPath(dir.file("no/such/folder"));
    ::testing::internal::CaptureStderr();
    const bool ok = SaveSettings(missing, s);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find(missing), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(fs::exists(dir.file("no")));
}

// The new text goes to a file named like the settings file with ".tmp" added, and the old file is
// touched only once that has worked. A failure at this first step must therefore leave the old
// bytes as they were, return false and print a message.
TEST_F(SettingsFile, FailedWriteKeepsTheOldFile)
{
    // The temporary file cannot be created because a folder sits at its name.
    const std::string old = "ComPort=5\r\nWinMode=4\r\n";
    WriteBytes(path, old);
    fs::create_directory(path + ".tmp");
    Settings s;
    s.setDefaults();
    ::testing::internal::CaptureStderr();
    const bool ok = SaveSettings(path, s);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(ReadBytes(path), old);
}

// Unlike a temporary file that cannot be opened, this one fails only while it is written. The
// result of the writing must be checked before the rename, or the old settings would be replaced
// by something incomplete.
TEST_F(SettingsFile, FullDiskKeepsTheOldFile)
{
    // The temporary file's name leads to /dev/full: it opens, but writing fails.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const std::string old = "ComPort=5\r\n";
    WriteBytes(path, old);
    fs::create_symlink("/dev/full", path + ".tmp");
    Settings s;
    s.setDefaults();
    ::testing::internal::CaptureStderr();
    const bool ok = SaveSettings(path, s);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find("could not save"), std::string::npos) << err;
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_TRUE(fs::exists("/dev/full"));  // only the link was removed
}

#ifndef _WIN32
TEST_F(SettingsFile, ReadOnlyFolderKeepsTheOldFile)
{
    // Permission bits do not hold root back, so the save would succeed and the checks below would
    // fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::string old = "ComPort=5\r\n";
    WriteBytes(path, old);
    // Read and execute let the folder be listed and entered, but no file can be created in it, so
    // the temporary file fails. The settings file itself stays writable, which the save may not
    // use as a way around.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    Settings s;
    s.setDefaults();
    ::testing::internal::CaptureStderr();
    const bool ok = SaveSettings(path, s);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Given back before the checks, so the folder can be changed and cleared again whatever they
    // find.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(ReadBytes(path), old);
}
#endif

// Here the obstacle is at the final name and not at the temporary one. The folder must remain, and
// a temporary file made on the way must be gone after the failure.
TEST_F(SettingsFile, PathThatIsAFolderFailsToSave)
{
    fs::create_directory(path);
    Settings s;
    s.setDefaults();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveSettings(path, s));
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}
