// SPDX-License-Identifier: GPL-3.0-or-later
// CHIRP's and gqrx's lists into the frequency list and out again.
#include "FrequencyListImport.h"

#include "ChirpCsv.h"
#include "GqrxBookmarks.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

// Feeds small CHIRP and gqrx files, held as text, to the import functions and checks the counts,
// the refusal reasons and the rows that land in a FrequencyList. The export tests go the other
// way: they write list rows as CHIRP or gqrx text and read that text back with the matching
// reader, so a fault on either side shows. Two tables cover the smaller conversions beneath this,
// mode names to ListMode and hertz to megahertz. Each test builds its own list, so the tests share
// nothing but the constant kChirpFile and can run in any order.
TEST(FrequencyListMapping, ModesOfChirpAndGqrx)
{
    enum From { Chirp, Gqrx };
    struct Case {
        From from;
        const char* text;
        ListMode mode;
    };
    // The same text can mean different things in the two programs: "FM" is a mode to CHIRP but
    // none to gqrx, which writes "Narrow FM". Modes without a counterpart in the list, such as
    // "DV" or "Raw I/Q", give ListMode::None.
    const Case cases[] = {
        {Chirp, "FM", ListMode::FM},         {Chirp, "NFM", ListMode::FM},        {Gqrx, "Narrow FM", ListMode::FM},
        {Chirp, "WFM", ListMode::WFM},       {Gqrx, "WFM (mono)", ListMode::WFM}, {Gqrx, "WFM (stereo)", ListMode::WFM},
        {Gqrx, "WFM (oirt)", ListMode::WFM}, {Chirp, "AM", ListMode::AM},         {Chirp, "NAM", ListMode::AM},
        {Gqrx, "AM", ListMode::AM},          {Gqrx, "AM-Sync", ListMode::None},   {Chirp, "USB", ListMode::USB},
        {Gqrx, "USB", ListMode::USB},        {Chirp, "LSB", ListMode::LSB},       {Gqrx, "LSB", ListMode::LSB},
        {Chirp, "CW", ListMode::CW},         {Gqrx, "CW-U", ListMode::CW},        {Gqrx, "CW-L", ListMode::CW},
        {Chirp, "DV", ListMode::None},       {Chirp, "DIG", ListMode::None},      {Chirp, "", ListMode::None},
        {Gqrx, "Raw I/Q", ListMode::None},   {Gqrx, "FM", ListMode::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from == Chirp ? ListModeOfChirp(c.text) : ListModeOfGqrx(c.text), c.mode)
            << (c.from == Chirp ? "CHIRP " : "gqrx ") << c.text;
}

const std::string kChirpFile = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                               "DtcsPolarity,Mode,TStep,Skip,Power,Comment\r\n"
                               "1,Repeater,145.600000,-,0.600000,TSQL,88.5,103.5,023,NN,FM,12.50,,5W,club\r\n"
                               "2,No freq,,,,,,,,,FM,,,,\r\n"
                               "3,Bad freq,14x.5,,,,,,,,FM,,,,\r\n"
                               "4,Repeater,145.6,,,,,,,,FM,,,,\r\n"
                               "5,Digital,439.0,,,DTCS,88.5,88.5,754,NN,DV,12.50,,50W,\r\n";

TEST(FrequencyListImport, ChirpRowsCountedRefusedAndDuplicatesLeft)
{
    FrequencyList list;
    const ListImportCounts counts = ImportChirpIntoList(list, kChirpFile, ListImportMode::Append);
    ASSERT_TRUE(counts.ok) << counts.error;
    // Every data row ends up in one of the three counts: 2 added + 2 refused + 1 duplicate = 5.
    EXPECT_EQ(counts.added, 2u);
    EXPECT_EQ(counts.refused, 2u);
    EXPECT_EQ(counts.reasons,
              (std::vector<std::string>{"line 3: no frequency", "line 4: the frequency \"14x.5\" is no number"}));
    EXPECT_EQ(counts.duplicates, 1u);  // 145.6 is 145.600000
    ASSERT_EQ(list.rows.size(), 2u);
    const FrequencyRow& repeater = list.rows[0];
    // TSQL takes its tone from cToneFreq (103.5), not from rToneFreq (88.5); the file gives them
    // different values so that a mix-up shows.
    EXPECT_EQ(repeater.squelch(), (ListSquelch{ListSquelchKind::Tone, "103.5"}));
    EXPECT_EQ(list.rows[1].squelch(), (ListSquelch{ListSquelchKind::Dcs, "754"}));
    // DV has no list mode, yet the row is still added: an unknown mode is no ground for refusal.
    EXPECT_EQ(list.rows[1].listMode(), ListMode::None);
    EXPECT_EQ(repeater.comment, "club");

    // The file's Power, a column the list lacked, comes along; its Location does not.
    const std::string text = list.text();
    const FrequencyListRead back = ReadFrequencyList(text);
    ASSERT_TRUE(back.ok);
    const std::vector<std::string> others = back.list.otherColumns();
    EXPECT_EQ(others.back(), "Power");
    EXPECT_EQ(back.list.rows[0].others.back(), "5W");
    EXPECT_EQ(back.list.rows[0].others.front(), "0");  // Location: its place in the list
    EXPECT_EQ(back.list.rows[1].others.front(), "1");
}

TEST(FrequencyListImport, AppendOrReplace)
{
    struct Case {
        ListImportMode mode;
        std::size_t added, duplicates, rows;
    };
    // The list starts with Tower and Ground, and the file brings Tower again and Ops. Append
    // leaves the repeated Tower out: 2 + 1 = 3 rows. Replace does not count the old rows as
    // duplicates, so both rows of the file are added and only they remain.
    const Case cases[] = {
        {ListImportMode::Append, 1, 1, 3},
        {ListImportMode::Replace, 2, 0, 2},
    };
    for (const Case& c : cases) {
        FrequencyList list;
        ImportChirpIntoList(list, "Location,Name,Frequency\n0,Tower,118.1\n1,Ground,121.9\n", ListImportMode::Append);
        const ListImportCounts counts =
            ImportChirpIntoList(list, "Location,Name,Frequency\n0,Tower,118.100\n1,Ops,130.0\n", c.mode);
        EXPECT_EQ(counts.added, c.added);
        EXPECT_EQ(counts.duplicates, c.duplicates);
        EXPECT_EQ(list.rows.size(), c.rows);
    }
}

TEST(FrequencyListImport, RefusedFileLeavesTheListAlone)
{
    FrequencyList list;
    ImportChirpIntoList(list, "Location,Name,Frequency\n0,Tower,118.1\n", ListImportMode::Append);
    // Replace is the mode that could do harm here: the old rows may go only once the file has
    // proved readable.
    const ListImportCounts counts = ImportChirpIntoList(list, "no,header\n", ListImportMode::Replace);
    EXPECT_FALSE(counts.ok);
    EXPECT_NE(counts.error.find("no CHIRP header"), std::string::npos);
    EXPECT_EQ(list.rows.size(), 1u);
}

TEST(FrequencyListImport, ManyRefusedRowsAreListedThenCounted)
{
    std::string file = "Location,Name,Frequency\n";
    for (int i = 0; i < 60; ++i)
        file += std::to_string(i) + ",Row,\n";
    FrequencyList list;
    const ListImportCounts counts = ImportChirpIntoList(list, file, ListImportMode::Append);
    EXPECT_EQ(counts.refused, 60u);
    // The reasons stop at kChirpSkippedListed entries and one closing line counts the rest. With
    // 60 refused rows and 10 left over, 50 are listed, while counts.refused still gives the full
    // 60.
    ASSERT_EQ(counts.reasons.size(), kChirpSkippedListed + 1);
    EXPECT_EQ(counts.reasons.back(), "... and 10 more rows refused");
}

TEST(FrequencyListImport, GqrxBookmarks)
{
    const std::string bookmarks = "# Tag name          ;  color\n"
                                  "Air                 ; #00ff00\n"
                                  "\n"
                                  "   118100000; Tower         ; AM          ;      10000; Air,Local\n"
                                  "     1500000; Low           ; Raw I/Q     ;      10000; Untagged\n"
                                  "   12x      ; Bad           ; AM          ;      10000; Air\n"
                                  "            ; Empty         ; AM          ;      10000; Air\n"
                                  "   118100000; Tower         ; Narrow FM   ;      10000; Air\n";
    FrequencyList list;
    const ListImportCounts counts = ImportGqrxIntoList(list, bookmarks, ListImportMode::Append);
    ASSERT_TRUE(counts.ok);
    EXPECT_EQ(counts.added, 2u);
    EXPECT_EQ(counts.refused, 2u);
    EXPECT_EQ(counts.reasons,
              (std::vector<std::string>{"line 6: the frequency \"12x\" is no number of Hz", "line 7: no frequency"}));
    EXPECT_EQ(counts.duplicates, 1u);
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].frequency, "118.100000");
    EXPECT_EQ(list.rows[0].mode, "AM");
    EXPECT_EQ(list.rows[0].tags, "Air,Local");
    EXPECT_EQ(list.rows[1].frequency, "1.500000");
    // Raw I/Q has no list mode, so the field stays empty instead of holding gqrx's word. The tag
    // "Untagged" likewise becomes no tags at all.
    EXPECT_EQ(list.rows[1].mode, "");
    EXPECT_EQ(list.rows[1].tags, "");
}

TEST(FrequencyListExport, ChirpFileOfASubsetNumberedFromZero)
{
    FrequencyList list;
    ImportChirpIntoList(list, kChirpFile, ListImportMode::Append);
    // The second argument holds indexes into list.rows, not Locations: index 1 is Digital, whose
    // Location was 5 in the imported file and is 0 in the exported one.
    const std::string csv = ExportListAsChirp(list, {1});
    const ChirpFile chirp = ReadChirpCsv(csv);
    ASSERT_TRUE(chirp.ok) << chirp.error;
    ASSERT_EQ(chirp.rows.size(), 1u);
    EXPECT_EQ(chirp.rows[0].location, 0);
    EXPECT_EQ(chirp.rows[0].name, "Digital");
    EXPECT_EQ(ReadFrequencyList(ExportListAsChirp(list, AllListRows(list))).list.rows.size(), 2u);
}

TEST(FrequencyListExport, GqrxFileOfAllRows)
{
    FrequencyList list;
    for (const auto& [name, frequency, mode, tags] :
         {std::tuple{"Tower", "118.1", "AM", "air,north"}, std::tuple{"Typed", "abc", "FM", ""},
          std::tuple{"Broadcast", "89.3", "WFM", ""}, std::tuple{"Beacon", "10.1405", "CW", "hf"}}) {
        FrequencyRow row;
        row.name = name;
        row.frequency = frequency;
        row.mode = mode;
        row.tags = tags;
        list.rows.push_back(row);
    }
    const GqrxExport out = ExportListAsGqrx(list, AllListRows(list));
    // A row whose frequency cannot be turned into Hz is left out with a note, and the others are
    // still written. That is why Broadcast, third in the list, is back.rows[1].
    EXPECT_EQ(out.notes, (std::vector<std::string>{"\"Typed\": the frequency \"abc\" is no number"}));
    const GqrxBookmarks back = ReadGqrxBookmarks(out.text);
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(back.unread.empty());
    ASSERT_EQ(back.rows.size(), 3u);
    EXPECT_EQ(back.rows[0].frequency, "118100000");
    EXPECT_EQ(back.rows[0].tags, (std::vector<std::string>{"air", "north"}));
    // The list's mode is coarser than gqrx's names, so the export settles on one: WFM becomes the
    // stereo variant and CW becomes CW-U.
    EXPECT_EQ(back.rows[1].modulation, "WFM (stereo)");
    EXPECT_EQ(back.rows[2].frequency, "10140500");
    EXPECT_EQ(back.rows[2].modulation, "CW-U");
    EXPECT_EQ(back.rows[2].bandwidth, "500");

    // And into a list again: the same channels.
    FrequencyList again;
    EXPECT_EQ(ImportGqrxIntoList(again, out.text, ListImportMode::Replace).added, 3u);
    // The frequency passes through whole Hz: "10.1405" becomes 10140500 and returns as
    // "10.140500", the same value with six decimals.
    EXPECT_EQ(again.rows[2].frequency, "10.140500");
    EXPECT_EQ(again.rows[2].listMode(), ListMode::CW);
}

TEST(FrequencyListExport, HertzAndMegahertz)
{
    EXPECT_EQ(MhzOfHz("145500000"), "145.500000");
    EXPECT_EQ(MhzOfHz("500"), "0.000500");
    EXPECT_EQ(MhzOfHz("-5"), "");
    EXPECT_EQ(HzOfMhz("145.5"), "145500000");
    // Digits below 1 Hz are cut off, not rounded: 0.0005009 MHz is 500.9 Hz and gives "500".
    EXPECT_EQ(HzOfMhz("0.0005009"), "500");
    EXPECT_EQ(HzOfMhz("1.2.3"), "");
}

}  // namespace
