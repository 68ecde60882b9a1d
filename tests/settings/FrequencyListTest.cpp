// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency list's own file: what comes back unchanged, what a change touches, what
// is refused and left on disk.
#include "FrequencyList.h"
#include "AtomicSave.h"

#include "ChirpCsv.h"
#include "CodePage.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace {

// Checks that a frequency list read from CSV and written again keeps the bytes of each row nobody
// changed, while an edited row is written anew and a new row gets a Location and usual values.
// ReadFrequencyList works on text in memory; LoadFrequencyList and SaveFrequencyList do the same
// for a file, and a list whose load failed must never be saved over that file. Tables of cases
// drive the parameterized tests, with the project's general CSV reader as the yardstick for how
// fields are split. The file tests each work in a temporary folder of their own. The last tests
// cover character encodings, CHIRP's tone modes and the comparing of frequencies.
struct RoundTripCase {
    const char* name;
    std::string file;
};

// GoogleTest finds PrintTo through the argument's namespace. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

// Each file has a trait that a plain parse and rewrite would lose: the byte order mark, the kind
// of line end or a missing last one, remarks, needless quotes, rows shorter or longer than the
// header, blanks around fields.
const RoundTripCase kRoundTrips[] = {
    {"CrLfWithBom", "\xEF\xBB\xBFLocation,Name,Frequency,Mode\r\n0,Tower,118.100000,AM\r\n1,Ground,121.9,AM\r\n"},
    {"LfNoLastLineEnd", "Location,Name,Frequency\n0,Tower,118.1\n1,Ground,121.9"},
    {"CommentsAndBlankLines",
     "# airband\nLocation,Name,Frequency\n\n# north\n0,Tower,118.1\n\n1,Ground,121.9\n# end\n"},
    {"QuotedFieldsKeptAsWritten", "Location,Name,Frequency,Comment\n\"0\",\"Tower, north\",118.1,\"two\nlines\"\n"},
    {"UnknownColumnsAndShortAndLongRows",
     "Location,Power,Name,Zone,Frequency,Tags\n0,5W,Tower,N,118.1,air\n1,,Ground\n2,1W,Ops,S,130.0,,x,y\n"},
    {"BlanksAroundFields", "Location , Name ,Frequency\n 0 , Tower , 118.1 \n"},
    {"HeaderOnly", "Location,Name,Frequency\r\n"},
};

class FrequencyListRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(FrequencyListRoundTrip, UnchangedListWritesTheSameBytes)
{
    const FrequencyListRead read = ReadFrequencyList(GetParam().file);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.list.text(), GetParam().file);
}

// The case's name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, FrequencyListRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// Power and Zone are columns the list has no field for, and one Zone holds a comma within quotes.
// An untouched row must keep those quotes when it is written.
const std::string kAirband = "Location,Name,Frequency,Power,Mode,Zone\n"
                             "0,Tower,118.100000,5W,AM,\"North, east\"\n"
                             "1,Ground,121.900000,,AM,South\n";

TEST(FrequencyList, RowsReadIntoTheirColumns)
{
    const FrequencyListRead read = ReadFrequencyList(kAirband);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.list.rows.size(), 2u);
    const FrequencyRow& tower = read.list.rows[0];
    EXPECT_EQ(tower.name, "Tower");
    EXPECT_EQ(tower.frequency, "118.100000");
    EXPECT_EQ(tower.mode, "AM");
    EXPECT_EQ(tower.line, 2);
    // otherColumns() and a row's others run in parallel: others[1] is the value under
    // otherColumns()[1], here "5W" under Power. Location counts among the others, not among the
    // row's own fields.
    EXPECT_EQ(read.list.otherColumns(), (std::vector<std::string>{"Location", "Power", "Zone"}));
    EXPECT_EQ(tower.others, (std::vector<std::string>{"0", "5W", "North, east"}));
}

TEST(FrequencyList, ChangedRowAloneIsWrittenAnewWithItsUnknownColumns)
{
    FrequencyListRead read = ReadFrequencyList(kAirband);
    read.list.rows[1].name = "Ground 2";
    FrequencyRow added;
    added.name = "Approach";
    added.frequency = "119.5";
    read.list.rows.push_back(added);
    // The new row: its place as Location, the mode a listener expects on the band.
    EXPECT_EQ(read.list.text(),
              "Location,Name,Frequency,Power,Mode,Zone\n"
              "0,Tower,118.100000,5W,AM,\"North, east\"\n"
              "1,Ground 2,121.900000,,AM,South\n"
              "2,Approach,119.5,,AM,\n");
}

// The highest Location that is a number is 7, so the new rows get 8 and 9 in list order, even the
// one put in at the front. "x" is no number, is passed over and stays as it was.
TEST(FrequencyList, NewRowsGetLocationsNoRowHas)
{
    FrequencyListRead read = ReadFrequencyList("Location,Name,Frequency\n7,A,1.0\nx,B,2.0\n3,C,3.0\n");
    FrequencyRow added;
    added.frequency = "4.0";
    read.list.rows.insert(read.list.rows.begin(), added);
    read.list.rows.push_back(added);
    EXPECT_EQ(read.list.text(), "Location,Name,Frequency\n8,,4.0\n7,A,1.0\nx,B,2.0\n3,C,3.0\n9,,4.0\n");
}

TEST(FrequencyList, OurColumnIsAddedOnceARowUsesIt)
{
    FrequencyListRead read = ReadFrequencyList(kAirband);
    // Reading alone must not add the column, or opening and saving a file would change it.
    EXPECT_EQ(read.list.text(), kAirband);
    read.list.rows[0].tags = "air,north";
    // Once one row has tags, the header and the other row gain the column too; Ground ends in an
    // empty field. Side is not added, as no row uses it.
    EXPECT_EQ(read.list.text(),
              "Location,Name,Frequency,Power,Mode,Zone,Tags\n"
              "0,Tower,118.100000,5W,AM,\"North, east\",\"air,north\"\n"
              "1,Ground,121.900000,,AM,South,\n");
}

TEST(FrequencyList, RowsMovedAndDeletedKeepTheirBytes)
{
    const std::string file = "Location,Name,Frequency\r\n0,A,1.0\r\n# b\r\n1,B,\"2.0\"\r\n2,C,3.0";
    FrequencyListRead read = ReadFrequencyList(file);
    ASSERT_EQ(read.list.rows.size(), 3u);
    // The swap gives C, B, A and pop_back then drops A. C keeps its Location 2 although it now
    // stands first: moving a row does not renumber it, since that would rewrite its bytes.
    std::swap(read.list.rows[0], read.list.rows[2]);
    read.list.rows.pop_back();
    // The remark goes with the row below it; the last row, once in the middle, gets a line end.
    EXPECT_EQ(read.list.text(), "Location,Name,Frequency\r\n2,C,3.0\r\n# b\r\n1,B,\"2.0\"\r\n");
}

// Records the fast reader views in place and those it hands to the CSV reader: each row
// reads as the CSV reader reads it, and comes back as its bytes.
struct FieldCase {
    const char* name;
    std::string record;  // after the header Location,Name,Frequency,Comment
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// Quotes, doubled quotes and line breaks are what make a field differ from its bytes in the file.
// A lone CR does not end a record, while a quoted CR LF belongs to the field. The last case holds
// two records, one with too few fields and one with too many.
const FieldCase kFieldCases[] = {
    {"Plain", "0,Tower,118.1,north\r\n"},
    {"QuotedWhole", "\"0\",\"Tower, north\",\"118.1\",\"\"\r\n"},
    {"DoubledQuote", "0,\"say \"\"hi\"\"\",118.1,\"\"\"\"\r\n"},
    {"CrLfInsideQuotes", "0,Tower,118.1,\"two\r\nlines\"\r\n"},
    {"LoneCrInAField", "0,Tow\rer,118.1,x\r\n"},
    {"TextAfterClosingQuote", "0,\"Tow\"er,118.1,\"a\" b\r\n"},
    {"QuoteInsideAField", "0,Tow\"er,118.1, \"x\"\r\n"},
    {"EmptyLastFieldAtTheEnd", "0,Tower,118.1,"},
    {"ShortAndLong", "0,Tower\r\n1,Ops,130.0,c,x,\"y,z\"\r\n"},
};

class FrequencyListFields : public testing::TestWithParam<FieldCase> {};

const std::string kFieldsHeader = "Location,Name,Frequency,Comment\r\n";
// An ordinary row ahead of the record under test. It is the neighbour that must keep its bytes,
// needless quotes included, when the row after it is edited.
const std::string kFieldsFirst = "\"2\",First,1.0,before\r\n";

TEST_P(FrequencyListFields, RowsReadAsTheCsvReaderReadsThemAndComeBackAsTheirBytes)
{
    const std::string file = kFieldsHeader + kFieldsFirst + GetParam().record;
    const FrequencyListRead read = ReadFrequencyList(file);
    ASSERT_TRUE(read.ok) << read.error;
    std::vector<CsvRecord> records;
    std::string error;
    ASSERT_TRUE(ParseCsv(file, records, error));
    // ParseCsv returns the header as records[0], so list row r matches records[r + 1].
    ASSERT_EQ(read.list.rows.size(), records.size() - 1);
    for (std::size_t r = 0; r < read.list.rows.size(); ++r) {
        const FrequencyRow& row = read.list.rows[r];
        std::vector<std::string> fields = records[r + 1].fields;
        // Pads a short record to the header's four columns, since fields missing at the end read
        // as empty; max keeps the extra fields of a long one. "0,Tower" becomes "0", "Tower", "",
        // "".
        fields.resize(std::max<std::size_t>(fields.size(), 4));
        EXPECT_EQ(row.line, records[r + 1].line);
        EXPECT_EQ(row.name, fields[1]);
        EXPECT_EQ(row.frequency, fields[2]);
        EXPECT_EQ(row.comment, fields[3]);
        ASSERT_FALSE(row.others.empty());
        EXPECT_EQ(row.others[0], fields[0]);
        // Location is the only one of the four columns without a field of its own, so others holds
        // it first and then whatever lies beyond the header. The row 1,Ops,130.0,c,x,"y,z" gives
        // others "1", "x", "y,z".
        EXPECT_EQ(std::vector<std::string>(row.others.begin() + 1, row.others.end()),
                  std::vector<std::string>(fields.begin() + 4, fields.end()));
    }
    EXPECT_EQ(read.list.text(), file);
}

TEST_P(FrequencyListFields, EditedRowIsWrittenAnewTheOthersAsTheirBytes)
{
    FrequencyListRead read = ReadFrequencyList(kFieldsHeader + kFieldsFirst + GetParam().record);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_GE(read.list.rows.size(), 2u);
    // rows[0] is the fixed neighbour, so rows[1] is the first row of the record under test. In the
    // parsed output below, the header moves it to records[2].
    FrequencyRow& row = read.list.rows[1];
    row.comment += "!";
    const std::string text = read.list.text();
    EXPECT_EQ(text.substr(0, kFieldsHeader.size() + kFieldsFirst.size()), kFieldsHeader + kFieldsFirst);
    // The new text must differ from the old record, which shows that the edit was noticed and the
    // stored bytes were not reused.
    EXPECT_NE(text.substr(kFieldsHeader.size() + kFieldsFirst.size()), GetParam().record) << text;
    std::vector<CsvRecord> records;
    std::string error;
    ASSERT_TRUE(ParseCsv(text, records, error));
    ASSERT_GE(records.size(), 3u);
    // A short row has to grow to reach its comment: "0,Tower" is written with at least four fields
    // once the comment is "!".
    ASSERT_GE(records[2].fields.size(), 4u);
    EXPECT_EQ(records[2].fields[1], row.name);
    EXPECT_EQ(records[2].fields[3], row.comment);
}

INSTANTIATE_TEST_SUITE_P(Records, FrequencyListFields, testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Any field a row holds, changed, makes the row one to write anew: the header's known
// columns, the unknown ones and those beyond the header.
TEST(FrequencyList, ChangeInAnyFieldIsSeen)
{
    const std::string file = "Location,Name,Frequency,Power\n0,A,1.0,5W,x\n1,B,2.0\n";
    // For the first row others is "0", "5W", "x": Location, Power and the field beyond the header.
    // The edits change a value of each kind, add a further field and take one away.
    const std::vector<std::function<void(FrequencyRow&)>> edits = {
        [](FrequencyRow& r) { r.frequency = "1.5"; },
        [](FrequencyRow& r) { r.others[1] = "1W"; },  // Power
        [](FrequencyRow& r) { r.others[2] = "y"; },   // beyond the header
        [](FrequencyRow& r) { r.others.push_back("z"); },
        [](FrequencyRow& r) { r.others.resize(2); },  // the field beyond the header emptied
    };
    for (std::size_t e = 0; e < edits.size(); ++e) {
        // Reads the file afresh for each edit, so that one edit cannot hide that the next goes
        // unnoticed.
        FrequencyListRead read = ReadFrequencyList(file);
        ASSERT_TRUE(read.ok);
        edits[e](read.list.rows[0]);
        const std::string text = read.list.text();
        EXPECT_EQ(text.find("0,A,1.0,5W,x\n"), std::string::npos) << "edit " << e << ":\n" << text;
        EXPECT_NE(text.find("1,B,2.0"), std::string::npos) << "edit " << e;
    }
    // A field the row lacks, set empty, is no change.
    FrequencyListRead read = ReadFrequencyList(file);
    // The second row has no Power and nothing beyond the header; resize only adds empty texts,
    // which mean the same as missing fields.
    read.list.rows[1].others.resize(5);
    EXPECT_EQ(read.list.text(), file);
}

TEST(FrequencyList, NewListHasThePresetExportsColumnsThenOurs)
{
    // The header is taken from the preset export itself rather than written out here, so the two
    // formats cannot drift apart unnoticed.
    const std::string exported = ExportChirpCsv(PresetSlots{}).csv;
    const std::string chirpHeader = exported.substr(0, exported.find("\r\n"));
    FrequencyList list;
    FrequencyRow row;
    row.name = "Marine 16";
    row.frequency = "156.800000";
    row.mode = "FM";
    row.side = "SUB";
    list.rows.push_back(row);
    const std::string text = list.text();
    // A list not read from a file has both Tags and Side from the start, even though this row has
    // no tags.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), chirpHeader + ",Tags,Side");
    // CHIRP's numbers a new row leaves empty get CHIRP's usual values.
    EXPECT_EQ(text.substr(text.find("\r\n") + 2),
              "0,Marine 16,156.800000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,,,,,,SUB\r\n");
    // The preset import reads the list's file.
    const ChirpFile chirp = ReadChirpCsv(text);
    ASSERT_TRUE(chirp.ok) << chirp.error;
    ASSERT_EQ(chirp.rows.size(), 1u);
    EXPECT_EQ(chirp.rows[0].name, "Marine 16");
}

struct RefusedCase {
    const char* name;
    std::string file;
    const char* reason;  // a part of the error
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// The NUL case gives its length because a plain literal would end at the NUL: 24 bytes of header
// line and 9 of row make 33. In the case with two faults the open quote is the one reported, with
// the line where the quote starts.
const RefusedCase kRefused[] = {
    {"QuotedFieldLeftOpen", "Location,Name,Frequency\n0,\"Tower,118.1\n", "line 2: a quoted field is not closed"},
    {"NulBytes", std::string("Location,Name,Frequency\n0,A\0,1.0\n", 33), "NUL bytes"},
    {"NoHeader", "0,Tower,118.1\n", "no CHIRP header"},
    {"NoHeaderAndAFieldLeftOpen", "0,Tower,118.1\n1,\"x\n", "line 2: a quoted field is not closed"},
    {"HeaderWithoutFrequency", "Location,Name,Mode\n0,Tower,AM\n", "no CHIRP header"},
    {"NoText", "\n\n# nothing\n", "no CHIRP header"},
};

class FrequencyListRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(FrequencyListRefused, BrokenFileIsRefusedWithItsReasonAndLeftOnDisk)
{
    TempDir dir;
    const std::string path = FrequencyListPath(dir.str());
    WriteBytes(path, GetParam().file);
    const FrequencyListRead loaded = LoadFrequencyList(path);
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.error.find(GetParam().reason), std::string::npos) << loaded.error;

    bool written = false;
    std::string why;
    // The writer here would report success, so a false result can only come from SaveFrequencyList
    // refusing the failed load before it calls the writer.
    EXPECT_FALSE(SaveFrequencyList(
        path, loaded,
        [&](const std::string&, const std::string&, std::string&) {
            written = true;
            return true;
        },
        why));
    EXPECT_FALSE(written);
    EXPECT_NE(why.find(loaded.error), std::string::npos);
    EXPECT_EQ(ReadBytes(path), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Files, FrequencyListRefused, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// A writer in the form SaveFrequencyList takes, for tests that do not care how the file is
// replaced. It writes straight to the path and leaves the error text alone.
bool WriteWhole(const std::string& path, const std::string& bytes, std::string&)
{
    WriteBytes(path, bytes);
    return true;
}

TEST(FrequencyListFile, MissingOrEmptyFileIsAnEmptyListThatSaves)
{
    TempDir dir;
    const std::string path = FrequencyListPath(dir.str() + "/");
    // One slash, not two (dir.file would join with Windows' own separator).
    EXPECT_EQ(path, dir.str() + "/frequencies.csv");
    // An empty file counts as a new list, just as a missing one does. A file with only remarks and
    // blank lines is refused instead, as the NoText case above shows.
    for (const bool present : {false, true}) {
        if (present)
            WriteBytes(path, "");
        FrequencyListRead loaded = LoadFrequencyList(path);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        EXPECT_TRUE(loaded.list.rows.empty());
        FrequencyRow row;
        row.name = "Tower";
        row.frequency = "118.1";
        loaded.list.rows.push_back(row);
        std::string why;
        ASSERT_TRUE(SaveFrequencyList(path, loaded, WriteWhole, why)) << why;
        const FrequencyListRead again = LoadFrequencyList(path);
        ASSERT_TRUE(again.ok);
        ASSERT_EQ(again.list.rows.size(), 1u);
        EXPECT_EQ(again.list.rows[0].name, "Tower");
        // Takes away the file this pass has saved, so that the next pass sets up its own starting
        // state.
        std::remove(path.c_str());
    }
}

// Links and permission bits are POSIX matters, as for the settings file.
#ifndef _WIN32
TEST(FrequencyListFile, SavedThroughALinkTheLinkStaysAndTheFileKeepsItsMode)
{
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string target = dir.file("kept-elsewhere.csv");
    const std::string path = FrequencyListPath(dir.str());
    WriteBytes(target, "Location,Name,Frequency\r\n0,Tower,118.100000\r\n");
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
    // that did not carry the mode over would show.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(target, path);

    FrequencyListRead loaded = LoadFrequencyList(path);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    loaded.list.rows[0].name = "Ground";
    std::string why;
    // ReplaceFile is the writer under test here; WriteWhole would write through the link and prove
    // nothing about replacing.
    ASSERT_TRUE(SaveFrequencyList(path, loaded, ReplaceFile, why)) << why;

    EXPECT_TRUE(fs::is_symlink(path));
    // status() follows the link and reports on the file behind it, whereas is_symlink above looks
    // at the link itself.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(LoadFrequencyList(path).list.rows.at(0).name, "Ground");
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}
#endif

// A file far past the bound (sparse here: a gigabyte on paper) is refused and stays as it
// is; the read takes only one byte past the bound of it.
TEST(FrequencyListFile, AFileFarPastTheBoundIsRefusedAndKept)
{
    TempDir dir;
    const std::string path = FrequencyListPath(dir.str());
    WriteBytes(path, "Location,Name,Frequency\r\n");
    std::filesystem::resize_file(path, 1024ull * 1024 * 1024);
    const FrequencyListRead loaded = LoadFrequencyList(path);
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.error.find("larger than 64 MB"), std::string::npos) << loaded.error;
    std::string why;
    // WriteWhole would cut the file down to a few bytes if it were called, so the unchanged size
    // below shows that it was not.
    EXPECT_FALSE(SaveFrequencyList(path, loaded, WriteWhole, why));
    EXPECT_EQ(std::filesystem::file_size(path), 1024ull * 1024 * 1024);
}

TEST(FrequencyListFile, FolderInItsPlaceIsRefused)
{
    TempDir dir;
    // Passes the folder itself as the path, so something exists there but cannot be read as a
    // file.
    const FrequencyListRead loaded = LoadFrequencyList(dir.str());
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.error.find("is a folder"), std::string::npos) << loaded.error;
}

TEST(FrequencyListFile, ShiftJisFileIsReadAndWrittenAsUtf8)
{
    // 受信 in Shift-JIS; its second byte pair holds the byte of "M".
    const std::string file = "Location,Name,Frequency\r\n0,\x8E\xF3\x90\x4D,145.5\r\n1,Tower,118.1\r\n";
    const FrequencyListRead read = ReadFrequencyList(file, codepage::kShiftJis);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.codePage, codepage::kShiftJis);
    EXPECT_EQ(read.list.rows[0].name, "\xE5\x8F\x97\xE4\xBF\xA1");
    // The list is written as UTF-8 whatever it was read as. The name's bytes change for that
    // reason alone; the rest of the text, CR LF included, stays.
    EXPECT_EQ(read.list.text(), "Location,Name,Frequency\r\n0,\xE5\x8F\x97\xE4\xBF\xA1,145.5\r\n1,Tower,118.1\r\n");
}

TEST(FrequencyListFile, EncodingIsPickedAsThePresetImportPicksIt)
{
    struct Case {
        std::string name;  // the bytes of a name
        unsigned codePage;
        std::string text;
    };
    // Shift-JIS is offered each time, yet valid UTF-8 comes first: C3 A9 would also pass as two
    // half-width katakana in Shift-JIS. Latin-1 is what remains when the bytes fit neither.
    const Case cases[] = {
        {"Caf\xC3\xA9", codepage::kUtf8, "Caf\xC3\xA9"},
        {"\x8E\xF3\x90\x4D", codepage::kShiftJis, "\xE5\x8F\x97\xE4\xBF\xA1"},
        {"Caf\xE9", codepage::kLatin1, "Caf\xC3\xA9"},  // 0xE9 then "," is no Shift-JIS pair
    };
    for (const Case& c : cases) {
        const FrequencyListRead read =
            ReadFrequencyList("Location,Name,Frequency\n0," + c.name + ",1.0\n", codepage::kShiftJis);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.codePage, c.codePage) << c.text;
        EXPECT_EQ(read.list.rows[0].name, c.text);
    }
}

TEST(FrequencyListMapping, ChirpToneModes)
{
    struct Case {
        const char* toneMode;
        ListSquelch squelch;
    };
    const Case cases[] = {
        {"TSQL", {ListSquelchKind::Tone, "100.0"}},
        {"DTCS", {ListSquelchKind::Dcs, "754"}},
        {"Tone", {}},
        {"Cross", {}},
        {"", {}},
    };
    // Both values are passed each time and the tone mode decides which one counts. The stray
    // blanks in " 100.0" and "754 " must be gone from the result. "Tone" and "Cross" give no
    // squelch even though values are there.
    for (const Case& c : cases)
        EXPECT_EQ(ListSquelchOfChirp(c.toneMode, " 100.0", "754 "), c.squelch) << c.toneMode;
}

TEST(FrequencyListMapping, SameFrequencyWhateverItsDigits)
{
    EXPECT_EQ(CanonicalMhz("145.5"), CanonicalMhz(" 0145.500000"));
    EXPECT_EQ(CanonicalMhz("145"), CanonicalMhz("145."));
    // Both have the digits 1455, so the place of the decimal point must survive the clean-up.
    EXPECT_NE(CanonicalMhz("145.5"), CanonicalMhz("14.55"));
    // Texts that are no plain number all give the same empty result, so two equal results mean the
    // same frequency only if they are not empty.
    for (const char* notNumber : {"", ".", "1.2.3", "145,5", "-1", "abc"})
        EXPECT_EQ(CanonicalMhz(notNumber), "") << notNumber;
}

}  // namespace
