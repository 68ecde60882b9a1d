// Presets to and from CHIRP's CSV layout.
#include "ChirpCsv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

// Goes through a local Settings, so each call returns a fresh set that a test can change without
// touching another test's base.
PresetSlots Defaults()
{
    Settings s;
    s.setDefaults();
    return PresetSlotsOf(s);
}

// Builds the slot through PresetSlot::set, so that a test can compare whole `fields` with an
// import's result instead of checking title and frequency one by one.
PresetSlot Slot(const std::string& title, const std::string& frequency)
{
    PresetSlot p;
    p.set(title, frequency);
    return p;
}

// True as soon as one line contains the part as a substring. An empty list gives false, so a check
// with this also proves that something was reported.
bool Mentions(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// Puts one line per entry into the text of a failed check, so the log shows what the import really
// said.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// Ends in CR LF, so data rows can be appended straight to it. Its length also enters the size sum
// of the oversized file further down.
const std::string kHeader = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                            "Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL\r\n";

// The location written is the slot's index, so the rows run from 0 to 19. Slots 1 to 3 cover a
// comma in the title, doubled quotes, and a frequency with more than six decimals.
TEST(ChirpCsvExport, HeaderAndRowsInChirpLayout)
{
    PresetSlots presets = Defaults();
    presets[1] = Slot("Tower, north", "118.1");
    presets[2] = Slot("Say \"hi\"", "433.500000");
    presets[3] = Slot("Cut", "145.1234567");
    const ChirpExport out = ExportChirpCsv(presets);
    // Even the seven-decimal frequency of slot 3 raises no note: its typed text is kept in the
    // Comment column.
    EXPECT_TRUE(out.notes.empty());
    // Must stop the test on failure: past this point the text is at least as long as the header,
    // which the `size() - 2` at the end relies on.
    ASSERT_EQ(out.csv.substr(0, kHeader.size()), kHeader);
    // The leading CR LF pins the match to the start of a line. Without it "0,P1," could also be
    // found inside a row starting "10,P1,". For location 0 it is the header's own line end.
    EXPECT_NE(out.csv.find("\r\n0,P1,145.000000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,,,,\r\n"), std::string::npos);
    EXPECT_NE(out.csv.find("\r\n1,\"Tower, north\",118.100000,,0.000000,,88.5,88.5,023,NN,AM,5.00,,,,,\r\n"),
              std::string::npos);
    EXPECT_NE(out.csv.find("\r\n2,\"Say \"\"hi\"\"\",433.500000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,,,,\r\n"),
              std::string::npos);
    // Another number than the Frequency column: the typed text rides in Comment.
    EXPECT_NE(out.csv.find("\r\n3,Cut,145.123456,,0.000000,,88.5,88.5,023,NN,FM,5.00,,145.1234567,,,\r\n"),
              std::string::npos);
    // Both ends of the range: slot 19 is written, and no row follows with location 20.
    EXPECT_NE(out.csv.find("\r\n19,P10,145.000000,"), std::string::npos);
    EXPECT_EQ(out.csv.find("\r\n20,"), std::string::npos);
    EXPECT_EQ(out.csv.substr(out.csv.size() - 2), "\r\n");
}

TEST(ChirpCsvExport, CommentOnlyWhereTheTypedTextIsAnotherNumber)
{
    struct Case {
        const char* typed;
        const char* frequency;  // the Frequency column
        const char* comment;
    };
    const Case cases[] = {
        {"145.5", "145.500000", ""},
        {"145.500000", "145.500000", ""},
        {"0145.50", "145.500000", ""},
        {"145", "145.000000", ""},
        {"145.", "145.000000", ""},
        {".5", "0.500000", ""},
        {"0", "0.000000", ""},
        {"145.1234560", "145.123456", ""},
        {"145.1234561", "145.123456", "145.1234561"},
        {"145.12345670", "145.123456", "145.12345670"},
        {"12345.5", "12345.500000", ""},
        {"abc", "0.000000", "abc"},
        {"", "0.000000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PresetSlots presets = Defaults();
        presets[4] = Slot("X", c.typed);
        const std::string csv = ExportChirpCsv(presets).csv;
        // Stops before the Mode column, because the mode depends on the frequency and differs
        // between the cases.
        const std::string row = "\r\n4,X," + std::string(c.frequency) + ",,0.000000,,88.5,88.5,023,NN,";
        const auto at = csv.find(row);
        ASSERT_NE(at, std::string::npos) << csv;
        // The match begins with the CR LF of the previous line. Searching from `at + 2` skips it,
        // so the next CR LF found is the end of this row.
        const auto lineEnd = csv.find("\r\n", at + 2);
        const std::string line = csv.substr(at + 2, lineEnd - at - 2);
        // ",5.00,,", TStep followed by the empty Skip, is seven characters long, so adding 7 lands
        // on the first character of Comment. What remains is the comment and the three empty call
        // columns, for example "145.1234561,,,".
        EXPECT_EQ(line.substr(line.rfind(",5.00,,") + 7), std::string(c.comment) + ",,,");
    }
}

// The pairs sit on both sides of each band edge, and an edge belongs to the band above it:
// 29.999999 is AM and 30 is FM, 65.8 starts WFM, 108 starts AM, 137 FM, 225 AM and 400 FM. The
// value counts, not the text, so "0108.0" is AM like 108. Text that is no number, or empty, gives
// FM.
TEST(ChirpCsvExport, ModeAListenerExpectsOnTheBand)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0.153", "AM"},       {"0.999", "AM"},      {"9.5", "AM"},    {"29.999999", "AM"},  {"30", "FM"},
        {"50.0", "FM"},        {"65.799999", "FM"},  {"65.8", "WFM"},  {"76.0", "WFM"},      {"88.0", "WFM"},
        {"107.999999", "WFM"}, {"108", "AM"},        {"118.1", "AM"},  {"136.999999", "AM"}, {"137", "FM"},
        {"145.5", "FM"},       {"224.999999", "FM"}, {"225", "AM"},    {"399.999999", "AM"}, {"400", "FM"},
        {"433.5", "FM"},       {"1240.125", "FM"},   {"0108.0", "AM"}, {"abc", "FM"},        {"", "FM"},
    };
    for (const auto& [typed, mode] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(ChirpModeFor(typed), mode);
        PresetSlots presets = Defaults();
        presets[0] = Slot("X", typed);
        EXPECT_NE(ExportChirpCsv(presets).csv.find(",NN," + std::string(mode) + ",5.00,"), std::string::npos);
    }
}

// Titles must return byte for byte, whatever their encoding. Frequencies return as the six-decimal
// text of the Frequency column, so ".5" comes back as "0.500000". Where digits would be lost, the
// typed text returns from Comment: "145.1234567" stays as it is, while "145.1234560" loses nothing
// and returns as "145.123456".
TEST(ChirpCsvRoundTrip, EveryPresetComesBackAsTheSameNumberAndTheSameBytes)
{
    struct Case {
        std::string title;
        std::string typed;
        std::string back;  // the frequency text an import gives
    };
    // No title here holds "|", "=" or a line break, since an import refuses such rows and their
    // slots would not come back.
    const std::vector<Case> cases = {
        {"P1", "145.0", "145.000000"},
        {"Home", "433.500", "433.500000"},
        {"Tower, north", "118.1", "118.100000"},
        {"Say \"hi\"", "430", "430.000000"},
        {"\x93\x8C\x8B\x9E", ".5", "0.500000"},                     // Shift-JIS, no valid UTF-8
        {"Caf\xE9 \x81", "0145.5", "145.500000"},                   // Latin-1 and a lone lead byte
        {"\xE6\x9D\xB1\xE4\xBA\xAC", "1234.56789", "1234.567890"},  // UTF-8
        {"", "145.1234567", "145.1234567"},                         // empty title, decimals beyond six
        {"  spaced  ", "145.000000", "145.000000"},
        {"\"", "7", "7.000000"},
        {",", "0", "0.000000"},
        {"semi;colon", "145.12345670", "145.12345670"},
        {"tab\there", "29.6", "29.600000"},
        {"\xEF\xBB\xBFlead BOM", "50.0", "50.000000"},
        {"x", "00000.000", "0.000000"},
        {"y", "145.1234560", "145.123456"},
        {"z", "1.", "1.000000"},
        {"#hash", "9999.999999", "9999.999999"},
        {"ends with quote\"", "3", "3.000000"},
        {"\x82\xA0\x82\xA2", "27.185", "27.185000"},
    };
    // The loops below index the table by slot number, so it needs one case for each of the 20
    // slots; a shorter table would be read past its end.
    ASSERT_EQ(cases.size(), 20u);
    PresetSlots presets;
    for (int i = 0; i < 20; ++i)
        presets[i] = Slot(cases[i].title, cases[i].typed);

    // The defaults are the base, so a slot whose row got lost would show its default. The count of
    // taken rows catches that even where the expected value looks like a default.
    const ChirpImport in = ImportChirpCsv(ExportChirpCsv(presets).csv, Defaults());
    ASSERT_TRUE(in.ok) << in.error;
    EXPECT_EQ(in.taken.size(), 20u);
    EXPECT_TRUE(in.skipped.empty()) << Joined(in.skipped);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(PresetName(i));
        EXPECT_EQ(in.presets[i].fields, Slot(cases[i].title, cases[i].back).fields);
    }
}

// As CHIRP writes it, with a newer header, a BOM and CR LF, edited by hand afterwards.
TEST(ChirpCsvImport, HandWrittenChirpFile)
{
    const std::string file =
        "\xEF\xBB\xBF"
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,"
        "Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n"
        "0,NOAA 1,162.400000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,Weather,,,,\r\n"
        "1,\"Airport, tower\",118.100000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,25.00,,50W,,,,,\r\n"
        "2,\"The \"\"Club\"\"\",145.500000,-,0.600000,Tone,100.0,100.0,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n"
        "\r\n"
        "12,\xE6\x9D\xB1\xE4\xBA\xAC,1240.125000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\n"
        "13,\"Two\r\nlines\",145.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n"
        "14,Pipe|name,145.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n"
        "25,Far,145.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n"
        "26,Farther,145.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n";
    const PresetSlots before = Defaults();
    const ChirpImport in = ImportChirpCsv(file, before);
    ASSERT_TRUE(in.ok) << in.error;

    // "Weather" in Comment is no number, so the Frequency column is used.
    EXPECT_EQ(in.presets[0].fields, Slot("NOAA 1", "162.400000").fields);
    EXPECT_EQ(in.presets[1].fields, Slot("Airport, tower", "118.100000").fields);
    // Duplex, offset and tone are filled in for this row, yet the slot takes just the title and
    // the frequency, and the row counts as taken.
    EXPECT_EQ(in.presets[2].fields, Slot("The \"Club\"", "145.500000").fields);
    EXPECT_EQ(in.presets[12].fields, Slot("\xE6\x9D\xB1\xE4\xBA\xAC", "1240.125000").fields);
    EXPECT_EQ(in.taken.size(), 4u);
    // Slots 0 to 9 are MAIN P1 to P10 and 10 to 19 are SUB P1 to P10, so location 12 is SUB P3.
    EXPECT_TRUE(Mentions(in.taken, "SUB P3"));

    // Refused rows keep their slot; the line numbers count the line break inside the quotes.
    EXPECT_EQ(in.presets[13].fields, before[13].fields);
    EXPECT_EQ(in.presets[14].fields, before[14].fields);
    EXPECT_TRUE(Mentions(in.skipped, "line 7: SUB P4")) << Joined(in.skipped);
    EXPECT_TRUE(Mentions(in.skipped, "line break"));
    EXPECT_TRUE(Mentions(in.skipped, "line 9: SUB P5"));
    EXPECT_TRUE(Mentions(in.skipped, "\"|\""));
    // Locations 25 and 26 share one summary line, and the blank line is not reported. With the two
    // refused rows that makes three entries.
    EXPECT_TRUE(Mentions(in.skipped, "2 rows of locations beyond 19"));
    EXPECT_EQ(in.skipped.size(), 3u) << Joined(in.skipped);
}

// A bad row does not fail the file: `ok` stays true, the reason goes to `skipped` and the slots
// keep what they had. That is the difference from a broken file, which is refused whole.
TEST(ChirpCsvImport, RowsRefusedOneByOneWithTheirReason)
{
    struct Case {
        const char* row;
        int slot;  // the slot the row would have filled, which must stay as it was
        const char* reason;
    };
    // Frequencies must be plain unsigned decimals: a sign, an exponent, a second point or an empty
    // field is refused. A location of "-1" is likewise no number rather than one out of range.
    // "145|5" is refused for its "|".
    const Case cases[] = {
        {"3,A=B,145.0", 3, "\"=\""},           {"3,A|B,145.0", 3, "\"|\""},
        {"3,\"A\nB\",145.0", 3, "line break"}, {"3,Name,abc", 3, "is no number"},
        {"3,Name,", 3, "is no number"},        {"3,Name,-145.0", 3, "is no number"},
        {"3,Name,1e3", 3, "is no number"},     {"3,Name,145.5.5", 3, "is no number"},
        {"3,Name,145|5", 3, "\"|\""},          {"x,Name,145.0", -1, "location \"x\" is no number"},
        {"-1,Name,145.0", -1, "is no number"}, {"3,Name", 3, "only 2 of the 3 columns"},
        {"3", 3, "only 1 of the 3 columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const PresetSlots before = Defaults();
        // The three columns here are the ones an import needs; the remaining CHIRP columns may be
        // absent.
        const ChirpImport in = ImportChirpCsv("Location,Name,Frequency\n" + std::string(c.row) + "\n", before);
        ASSERT_TRUE(in.ok) << in.error;
        EXPECT_TRUE(in.taken.empty());
        EXPECT_TRUE(Mentions(in.skipped, c.reason)) << Joined(in.skipped);
        // Looks at each slot, so a row that landed in the wrong place would show up as well.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(in.presets[i].fields, before[i].fields);
    }
}

TEST(ChirpCsvImport, FirstRowOfALocationWinsAndMissingLocationsStay)
{
    PresetSlots before = Defaults();
    // Differs from the default on purpose: a slot without a row has to keep the caller's value,
    // not fall back to the default.
    before[5] = Slot("Kept", "77.7");
    const ChirpImport in = ImportChirpCsv("Name,Frequency,Location\nFirst,145.1,4\nSecond,145.2,4\n", before);
    ASSERT_TRUE(in.ok) << in.error;
    // The frequency is stored as the file spells it; "145.1" is not padded to six decimals.
    EXPECT_EQ(in.presets[4].fields, Slot("First", "145.1").fields);
    EXPECT_EQ(in.presets[5].fields, before[5].fields);
    EXPECT_TRUE(Mentions(in.skipped, "line 3: MAIN P5 was taken from line 2")) << Joined(in.skipped);
}

TEST(ChirpCsvImport, FrequencyChangedInChirpWinsOverOurComment)
{
    // Comment holds 145.0 but Frequency says 146.000000, as after an edit in CHIRP. The two
    // disagree, so Comment no longer stands for the typed text and the column is used.
    const std::string row = "0,P1,146.000000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,145.0,,,\r\n";
    const ChirpImport changed = ImportChirpCsv(kHeader + row, Defaults());
    ASSERT_TRUE(changed.ok);
    EXPECT_EQ(changed.presets[0].frequency(), "146.000000");

    // Ordinary words in Comment must not be mistaken for a frequency either.
    const std::string note = "0,P1,146.000000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,Repeater,,,\r\n";
    EXPECT_EQ(ImportChirpCsv(kHeader + note, Defaults()).presets[0].frequency(), "146.000000");
}

// On failure `ok` is false, `error` holds the reason, and `presets` still equals the base that was
// passed in.
TEST(ChirpCsvImport, BrokenFilesAreRefusedWholeAndChangeNothing)
{
    struct Case {
        const char* name;
        // A view with its own length, so that the case with an embedded NUL keeps the bytes after
        // it; its `sv` literal counts them, whereas a plain C string would end at the NUL.
        std::string_view bytes;
        const char* reason;
    };
    // Refused by its size alone, before a byte of it is looked at.
    const std::string huge = kHeader + std::string(kChirpCsvMaxBytes - kHeader.size() + 1, 'x');
    const std::vector<Case> cases = {
        {"empty", "", "no CHIRP header"},
        {"only a BOM", "\xEF\xBB\xBF", "no CHIRP header"},
        {"rows without header", "0,P1,145.000000\r\n1,P2,145.000000\r\n", "no CHIRP header"},
        {"header without Frequency", "Location,Name\r\n0,P1\r\n", "no CHIRP header"},
        {"quote left open", "Location,Name,Frequency\r\n0,\"P1,145.0\r\n1,P2,145.0\r\n", "line 2: a quoted field"},
        {"NUL bytes", "Location,Name,Frequency\r\n0,P\0,145.0\r\n"sv, "NUL"},
        {"binary junk", "\x89PNG\r\n\x1A\n\xFF\xD8\xFF\xE0", "no CHIRP header"},
        {"one byte over", huge, "larger than 64 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PresetSlots before = Defaults();
        const ChirpImport in = ImportChirpCsv(c.bytes, before);
        EXPECT_FALSE(in.ok);
        EXPECT_NE(in.error.find(c.reason), std::string::npos) << in.error;
        EXPECT_TRUE(in.taken.empty());
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(in.presets[i].fields, before[i].fields);
    }
}

// The list stops growing at kChirpSkippedListed entries and one closing line counts the rest,
// hence the size of the limit plus one. Listed and counted rows together make 10000.
TEST(ChirpCsvImport, ManySkippedRowsAreCountedNotListed)
{
    std::string file = "Location,Name,Frequency\n0,Kept,145.5\n";
    for (int i = 0; i < 10000; ++i)
        file += "x,junk,1\n";
    const ChirpImport in = ImportChirpCsv(file, Defaults());
    ASSERT_TRUE(in.ok) << in.error;
    EXPECT_EQ(in.presets[0].title(), "Kept");
    ASSERT_EQ(in.skipped.size(), kChirpSkippedListed + 1);
    EXPECT_EQ(in.skipped.back(), "... and " + std::to_string(10000 - kChirpSkippedListed) + " more rows skipped");
}

// A radio's whole memory, past 1 MB: every row is listed, locations 0..19 picked by default.
TEST(ChirpCsvRead, LargeFileOfManyRows)
{
    // The tail of a row from the comma before Offset on; the loop puts location, name, frequency
    // and the Duplex "-" in front of it.
    const std::string row = ",0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,A comment long enough,,,,\r\n";
    std::string file = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                       "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
    const int rows = 12000;
    // Locations run backwards, from 11999 in the first row to 0 in the last, so default picks made
    // by position in the file would be wrong. The frequency repeats after 90 rows: for i = 11999,
    // 10 + 29 gives 139.125000, and for i = 11980, 10 + 10 gives 120.125000.
    for (int i = 0; i < rows; ++i)
        file += std::to_string(rows - 1 - i) + ",Memory " + std::to_string(i) + ",1" + std::to_string(10 + i % 90)
            + ".125000,-" + row;
    ASSERT_GT(file.size(), 1024u * 1024u);

    const ChirpFile read = ReadChirpCsv(file);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.rows.size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(read.rows.back().line, rows + 1);
    EXPECT_EQ(read.rows.back().location, 0);
    EXPECT_EQ(read.rows.back().name, "Memory 11999");
    EXPECT_EQ(read.notUtf8, 0u);

    // With explicit picks, rows that nobody picked are not reported as skipped; the import without
    // picks below counts them, 12000 - 20 = 11980.
    const ChirpImport in = TakeChirpRows(read, DefaultChirpPicks(read), Defaults());
    EXPECT_EQ(in.taken.size(), 20u);
    EXPECT_EQ(in.presets[0].fields, Slot("Memory 11999", "139.125000").fields);
    EXPECT_EQ(in.presets[19].fields, Slot("Memory 11980", "120.125000").fields);
    EXPECT_TRUE(in.skipped.empty()) << Joined(in.skipped);
    // Read without anyone picking, the rows left are counted.
    const ChirpImport whole = ImportChirpCsv(file, Defaults());
    ASSERT_EQ(whole.skipped.size(), 1u) << Joined(whole.skipped);
    EXPECT_EQ(whole.skipped[0], "11980 rows of locations beyond 19 not picked");
}

TEST(ChirpCsvRead, CommentLinesAndTooShortRowsAreLeftOut)
{
    const ChirpFile read = ReadChirpCsv("# written by hand\n"
                                        "Location,Name,Frequency\n"
                                        "#0,Not a row,145.0\n"
                                        "0,Kept,145.5\n"
                                        "1,Short\n"
                                        "x,No location,146.0\n");
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].name, "Kept");
    EXPECT_EQ(read.rows[0].line, 4);
    EXPECT_EQ(read.rows[1].location, -1);
    EXPECT_EQ(read.unread, std::vector<std::string>{"line 5: only 2 of the 3 columns needed"});
}

TEST(ChirpCsvRead, NamesThatAreNoUtf8AreMarkedAndKeptAsBytes)
{
    // In Shift-JIS the pair 83 7C is one character whose second byte equals "|". Seen as raw bytes
    // the name therefore appears to contain a forbidden character.
    const ChirpFile read = ReadChirpCsv("Location,Name,Frequency\n"
                                        "0,Caf\xE9,145.0\n"                   // Latin-1
                                        "1,\x83\x7C\x81\x5B\x83\x67,145.0\n"  // Shift-JIS, a "|" byte inside
                                        "2,Caf\xC3\xA9,145.0\n");             // UTF-8
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_FALSE(read.rows[0].utf8);
    EXPECT_FALSE(read.rows[1].utf8);
    EXPECT_TRUE(read.rows[2].utf8);
    EXPECT_EQ(read.notUtf8, 2u);
    EXPECT_EQ(read.rows[1].name, "\x83\x7C\x81\x5B\x83\x67");

    // A row is judged by its name as the caller reads it: the "|" byte of the pair is no
    // "|" once the pair is read as one character.
    EXPECT_NE(ChirpRowRefusal(read.rows[1]).find("\"|\""), std::string::npos);
    // Stands in for a caller's decoder: it returns the Shift-JIS word above in UTF-8 and leaves
    // names that are already UTF-8 alone.
    const ChirpNameText decoded = [](const ChirpRow& row) {
        return row.utf8 ? row.name : std::string("\xE3\x83\x9D\xE3\x83\xBC\xE3\x83\x88");
    };
    EXPECT_EQ(ChirpRowRefusal(read.rows[1], decoded), "");
    // The same decoder goes to the picking and to the taking. Judged by its raw bytes in either
    // step, the row would be refused for its "|". The slot then holds the decoded title.
    const ChirpImport in = TakeChirpRows(read, DefaultChirpPicks(read, decoded), Defaults(), decoded);
    EXPECT_EQ(in.presets[1].title(), "\xE3\x83\x9D\xE3\x83\xBC\xE3\x83\x88");
}

TEST(ChirpCsvTake, RowsGoIntoTheSlotsPicked)
{
    const ChirpFile read = ReadChirpCsv("Location,Name,Frequency\n"
                                        "0,Zero,145.0\n"
                                        "1,One,145.1\n"
                                        "500,Far,433.5\n"
                                        "501,Bad|name,433.6\n"
                                        "2,Two,145.2\n"
                                        "1,Bad=x,146.0\n");
    ASSERT_TRUE(read.ok);
    // Indexed by slot; the value is an index into `read.rows`, not a location.
    ChirpPicks picks;
    // -1 means that nothing goes into the slot. Zero would not do, as it picks the first row.
    picks.fill(-1);
    picks[10] = 2;  // location 500 into SUB P1
    picks[11] = 0;  // location 0 into SUB P2, and nothing into MAIN P1
    picks[1] = 1;
    picks[12] = 3;  // refused
    PresetSlots before = Defaults();
    // One refused pick does not undo the others: slots 1, 10 and 11 are filled, and slot 12 keeps
    // its old content.
    const ChirpImport in = TakeChirpRows(read, picks, before);
    ASSERT_TRUE(in.ok);
    EXPECT_EQ(in.presets[10].fields, Slot("Far", "433.5").fields);
    EXPECT_EQ(in.presets[11].fields, Slot("Zero", "145.0").fields);
    EXPECT_EQ(in.presets[1].fields, Slot("One", "145.1").fields);
    EXPECT_EQ(in.presets[0].fields, before[0].fields);
    EXPECT_EQ(in.presets[12].fields, before[12].fields);
    EXPECT_EQ(in.presets[2].fields, before[2].fields);
    EXPECT_EQ(in.taken.size(), 3u);
    // Only the picked row that could not be taken: the rows left unpicked (location 2, a
    // second location 1) were the user's choice.
    EXPECT_EQ(in.skipped, std::vector<std::string>{"line 5: SUB P3 \"Bad|name\": the title cannot contain \"|\""});
}

TEST(Utf8, WellFormedOnly)
{
    // The valid cases go up to four bytes and to U+10FFFF, the highest code point. The refused
    // ones include sequences cut short ("\xC3", "\xE6\x9D") and a continuation byte with no lead
    // byte before it ("\xBF").
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"ASCII", true},
        {"Caf\xC3\xA9", true},
        {"\xE6\x9D\xB1\xE4\xBA\xAC", true},
        {"\xF0\x9F\x93\xBB", true},
        {"\xF4\x8F\xBF\xBF", true},
        {"Caf\xE9", false},
        {"\x93\x8C\x8B\x9E", false},
        {"\xC3", false},
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xE6\x9D", false},
        {"\xBF", false},
    };
    for (const auto& [text, utf8] : cases)
        EXPECT_EQ(IsUtf8(text), utf8) << vq::test::Spelled(text);
}

TEST(Csv, QuotedFieldsLineBreaksAndDoubledQuotesReadAsRfc4180Says)
{
    std::vector<CsvRecord> records;
    std::string error;
    ASSERT_TRUE(ParseCsv("a,\"b,c\",\"d\"\"e\"\r\n\"f\ng\",,h\nlast", records, error)) << error;
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a", "b,c", "d\"e"}));
    EXPECT_EQ(records[1].fields, (std::vector<std::string>{"f\ng", "", "h"}));
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[2].fields, (std::vector<std::string>{"last"}));
    EXPECT_EQ(records[2].line, 4);

    // Quotes out of place are kept as characters, as CHIRP's reader keeps them.
    ASSERT_TRUE(ParseCsv("Bob\"s,\"x\"y\n", records, error));
    // Text after a closing quote joins the field, so "x"y reads as xy. Finding this record at
    // index 0 also shows that a second parse replaces the earlier records instead of adding to
    // them.
    EXPECT_EQ(records[0].fields, (std::vector<std::string>{"Bob\"s", "xy"}));
}

}  // namespace
