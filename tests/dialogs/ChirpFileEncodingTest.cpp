// SPDX-License-Identifier: GPL-3.0-or-later
// A CHIRP file's names read in one encoding, through the program's own code pages.
#include "ChirpFileEncoding.h"

#include "CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Choice = ChirpFileEncoding::Choice;

ChirpRow RowNamed(const std::string& bytes)
{
    ChirpRow row;
    row.name = bytes;
    row.utf8 = IsUtf8(bytes);
    return row;
}

TEST(ChirpFileEncoding, ReadsEveryNameInTheEncodingChosen)
{
    struct Case {
        Choice choice;
        unsigned systemCodePage;  // for System
        std::string name;         // the file's bytes
        std::string stored;       // the preset text, UTF-8
        bool reads;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    const Case cases[] = {
        {Choice::Utf8, 0, "Caf\xC3\xA9", "Caf\xC3\xA9", true},
        {Choice::Utf8, 0, "Caf\xE9", "Caf" + replacement, false},
        {Choice::ShiftJis, 0, "\x93\x8C\x8B\x9E", "\xE6\x9D\xB1\xE4\xBA\xAC", true},
        // The second byte of the pair is that of "|": read as one character, no "|".
        {Choice::ShiftJis, 0, "\x83\x7C\x81\x5B\x83\x67", "\xE3\x83\x9D\xE3\x83\xBC\xE3\x83\x88", true},
        {Choice::ShiftJis, 0, "Caf\xE9", "Caf" + replacement, false},
        {Choice::Latin1, 0, "Caf\xE9", "Caf\xC3\xA9", true},
        {Choice::Latin1, 0, "\x93\x8C", "\xC2\x93\xC2\x8C", true},
        {Choice::Latin1, 0, "Caf\xC3\xA9", "Caf\xC3\x83\xC2\xA9", true},  // a UTF-8 file read as Latin-1
        {Choice::System, 1252, "\x80 5", "\xE2\x82\xAC 5", true},
        {Choice::System, 28605, "\xA4 5", "\xE2\x82\xAC 5", true},
        {Choice::System, codepage::kUtf8, "\xE6\x9D\xB1", "\xE6\x9D\xB1", true},
        {Choice::ShiftJis, 0, "Plain", "Plain", true},
        {Choice::System, 0, "Plain", "Plain", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vq::test::Spelled(c.name) + " in " + std::to_string(static_cast<int>(c.choice)));
        const ChirpFileEncoding encoding(c.choice, c.systemCodePage);
        const ChirpRow row = RowNamed(c.name);
        EXPECT_EQ(encoding.stored(row), c.stored);
        EXPECT_EQ(encoding.nameText()(row), c.stored);
        EXPECT_EQ(encoding.text(row), QString::fromStdString(c.stored));
        EXPECT_EQ(encoding.reads(row), c.reads);
        // A name the encoding cannot read is not taken with the U+FFFD in it.
        EXPECT_EQ(
            ChirpRowRefusal(ChirpRow{row.line, 0, "0", row.name, "145.0", "", row.utf8}, encoding.nameText()).empty(),
            c.reads);
    }
}

TEST(ChirpFileEncoding, FileIsReadAsTheSettingsFileIs)
{
    struct Case {
        const char* name;
        std::string csv;
        unsigned settingsCodePage;  // the settings file's 8-bit code page
        const char* chosen;
    };
    const Case cases[] = {
        {"UTF-8 names", "Location,Name,Frequency\n0,\xE6\x9D\xB1,145.0\n1,Plain,145.1\n", codepage::kShiftJis, "UTF-8"},
        {"Shift-JIS names", "Location,Name,Frequency\n0,\x93\x8C\x8B\x9E,145.0\n1,Plain,145.1\n", codepage::kShiftJis,
         "Shift-JIS"},
        {"ANSI names on Windows", "Location,Name,Frequency\n0,\x80 5,145.0\n", 1252, "System (code page 1252)"},
        // Not all Shift-JIS: Latin-1 reads every byte as some character.
        {"Latin-1 names", "Location,Name,Frequency\n0,\x93\x8C\x8B\x9E,145.0\n1,Caf\xE9,145.1\n", codepage::kShiftJis,
         "Latin-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChirpFile file = ReadChirpCsv(c.csv);
        ASSERT_TRUE(file.ok) << file.error;
        EXPECT_EQ(ChirpFileEncoding::forFile(file, c.settingsCodePage).name().toStdString(), c.chosen);
    }
}

TEST(ChirpFileEncoding, ChoicesAreNamed)
{
    EXPECT_EQ(ChirpFileEncoding(Choice::Utf8).name(), QStringLiteral("UTF-8"));
    EXPECT_EQ(ChirpFileEncoding(Choice::ShiftJis).name(), QStringLiteral("Shift-JIS"));
    EXPECT_EQ(ChirpFileEncoding(Choice::Latin1).name(), QStringLiteral("Latin-1"));
    EXPECT_TRUE(ChirpFileEncoding(Choice::System).name().startsWith(QStringLiteral("System (")));
}

}  // namespace
