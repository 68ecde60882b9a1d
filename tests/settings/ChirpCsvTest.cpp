// Presets to and from CHIRP's CSV layout.
#include "ChirpCsv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

PresetSlots Defaults()
{
    Settings s;
    s.setDefaults();
    return PresetSlotsOf(s);
}

PresetSlot Slot(const std::string& title, const std::string& frequency)
{
    PresetSlot p;
    p.set(title, frequency);
    return p;
}

bool Mentions(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

const std::string kHeader = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                            "Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL\r\n";

TEST(ChirpCsvExport, HeaderAndRowsInChirpLayout)
{
    PresetSlots presets = Defaults();
    presets[1] = Slot("Tower, north", "118.1");
    presets[2] = Slot("Say \"hi\"", "433.500000");
    const ChirpExport out = ExportChirpCsv(presets);
    EXPECT_TRUE(out.notes.empty());
    ASSERT_EQ(out.csv.substr(0, kHeader.size()), kHeader);
    // The typed text rides in Comment where it is not already the six-decimal form.
    EXPECT_NE(out.csv.find("\r\n0,P1,145.000000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,145.0,,,\r\n"), std::string::npos);
    EXPECT_NE(out.csv.find("\r\n1,\"Tower, north\",118.100000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,118.1,,,\r\n"),
              std::string::npos);
    EXPECT_NE(out.csv.find("\r\n2,\"Say \"\"hi\"\"\",433.500000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,,,,\r\n"),
              std::string::npos);
    EXPECT_NE(out.csv.find("\r\n19,P10,145.000000,"), std::string::npos);
    EXPECT_EQ(out.csv.find("\r\n20,"), std::string::npos);
    EXPECT_EQ(out.csv.substr(out.csv.size() - 2), "\r\n");
}

TEST(ChirpCsvExport, FrequencyThatIsNoNumberIsNamedAndKeptInComment)
{
    PresetSlots presets = Defaults();
    presets[12] = Slot("Odd", "abc");
    const ChirpExport out = ExportChirpCsv(presets);
    ASSERT_EQ(out.notes.size(), 1u);
    EXPECT_NE(out.notes[0].find("SUB P3"), std::string::npos);
    EXPECT_NE(out.csv.find("\r\n12,Odd,0.000000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,abc,,,\r\n"), std::string::npos);
}

TEST(ChirpCsvRoundTrip, EveryPresetComesBackByteForByte)
{
    PresetSlots presets;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"P1", "145.0"},
        {"Home", "433.500"},
        {"Tower, north", "118.1"},
        {"Say \"hi\"", "430"},
        {"\x93\x8C\x8B\x9E", ".5"},                  // Shift-JIS, no valid UTF-8
        {"Caf\xE9 \x81", "0145.5"},                  // Latin-1 and a lone lead byte
        {"\xE6\x9D\xB1\xE4\xBA\xAC", "1234.56789"},  // UTF-8
        {"", "145.1234567"},                         // empty title, decimals beyond six
        {"  spaced  ", "145.000000"},
        {"\"", "7"},
        {",", "0"},
        {"semi;colon", "1200.5"},
        {"tab\there", "29.6"},
        {"\xEF\xBB\xBFlead BOM", "50.0"},
        {"x", "00000.000"},
        {"y", "10.10"},
        {"z", "1."},
        {"#hash", "9999.999999"},
        {"ends with quote\"", "3"},
        {"\x82\xA0\x82\xA2", "27.185"},
    };
    ASSERT_EQ(cases.size(), 20u);
    for (int i = 0; i < 20; ++i)
        presets[i] = Slot(cases[i].first, cases[i].second);

    const ChirpImport in = ImportChirpCsv(ExportChirpCsv(presets).csv, Defaults());
    ASSERT_TRUE(in.ok) << in.error;
    EXPECT_EQ(in.taken.size(), 20u);
    EXPECT_TRUE(in.skipped.empty()) << Joined(in.skipped);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(PresetName(i));
        EXPECT_EQ(in.presets[i].fields, presets[i].fields);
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

    EXPECT_EQ(in.presets[0].fields, Slot("NOAA 1", "162.400000").fields);
    EXPECT_EQ(in.presets[1].fields, Slot("Airport, tower", "118.100000").fields);
    EXPECT_EQ(in.presets[2].fields, Slot("The \"Club\"", "145.500000").fields);
    EXPECT_EQ(in.presets[12].fields, Slot("\xE6\x9D\xB1\xE4\xBA\xAC", "1240.125000").fields);
    EXPECT_EQ(in.taken.size(), 4u);
    EXPECT_TRUE(Mentions(in.taken, "SUB P3"));

    // Refused rows keep their slot; the line numbers count the line break inside the quotes.
    EXPECT_EQ(in.presets[13].fields, before[13].fields);
    EXPECT_EQ(in.presets[14].fields, before[14].fields);
    EXPECT_TRUE(Mentions(in.skipped, "line 7: SUB P4")) << Joined(in.skipped);
    EXPECT_TRUE(Mentions(in.skipped, "line break"));
    EXPECT_TRUE(Mentions(in.skipped, "line 9: SUB P5"));
    EXPECT_TRUE(Mentions(in.skipped, "\"|\""));
    EXPECT_TRUE(Mentions(in.skipped, "2 rows of locations beyond 19"));
    EXPECT_EQ(in.skipped.size(), 3u) << Joined(in.skipped);
}

TEST(ChirpCsvImport, RowsRefusedOneByOneWithTheirReason)
{
    struct Case {
        const char* row;
        int slot;  // the slot the row would have filled, which must stay as it was
        const char* reason;
    };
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
        const ChirpImport in = ImportChirpCsv("Location,Name,Frequency\n" + std::string(c.row) + "\n", before);
        ASSERT_TRUE(in.ok) << in.error;
        EXPECT_TRUE(in.taken.empty());
        EXPECT_TRUE(Mentions(in.skipped, c.reason)) << Joined(in.skipped);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(in.presets[i].fields, before[i].fields);
    }
}

TEST(ChirpCsvImport, FirstRowOfALocationWinsAndMissingLocationsStay)
{
    PresetSlots before = Defaults();
    before[5] = Slot("Kept", "77.7");
    const ChirpImport in = ImportChirpCsv("Name,Frequency,Location\nFirst,145.1,4\nSecond,145.2,4\n", before);
    ASSERT_TRUE(in.ok) << in.error;
    EXPECT_EQ(in.presets[4].fields, Slot("First", "145.1").fields);
    EXPECT_EQ(in.presets[5].fields, before[5].fields);
    EXPECT_TRUE(Mentions(in.skipped, "line 3: MAIN P5 was already taken from line 2"));
}

TEST(ChirpCsvImport, FrequencyChangedInChirpWinsOverOurComment)
{
    const std::string row = "0,P1,146.000000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,145.0,,,\r\n";
    const ChirpImport changed = ImportChirpCsv(kHeader + row, Defaults());
    ASSERT_TRUE(changed.ok);
    EXPECT_EQ(changed.presets[0].frequency(), "146.000000");

    const std::string note = "0,P1,146.000000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,Repeater,,,\r\n";
    EXPECT_EQ(ImportChirpCsv(kHeader + note, Defaults()).presets[0].frequency(), "146.000000");
}

TEST(ChirpCsvImport, BrokenFilesAreRefusedWholeAndChangeNothing)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty", "", "no CHIRP header"},
        {"only a BOM", "\xEF\xBB\xBF", "no CHIRP header"},
        {"rows without header", "0,P1,145.000000\r\n1,P2,145.000000\r\n", "no CHIRP header"},
        {"header without Frequency", "Location,Name\r\n0,P1\r\n", "no CHIRP header"},
        {"quote left open", "Location,Name,Frequency\r\n0,\"P1,145.0\r\n1,P2,145.0\r\n", "line 2: a quoted field"},
        {"NUL bytes", "Location,Name,Frequency\r\n0,P\0,145.0\r\n"s, "NUL"},
        {"binary junk", "\x89PNG\r\n\x1A\n\xFF\xD8\xFF\xE0", "no CHIRP header"},
        {"huge", kHeader + std::string(kChirpCsvMaxBytes, 'x'), "larger than 1 MB"},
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

TEST(Csv, RecordsOfRfc4180)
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
    EXPECT_EQ(records[0].fields, (std::vector<std::string>{"Bob\"s", "xy"}));
}

}  // namespace
