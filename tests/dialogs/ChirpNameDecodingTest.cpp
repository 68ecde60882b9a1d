// SPDX-License-Identifier: GPL-3.0-or-later
// Names of a CHIRP file that are no UTF-8, read in a code page or as Latin-1.
#include "ChirpNameDecoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ChirpRow RowNamed(const std::string& bytes)
{
    ChirpRow row;
    row.name = bytes;
    row.utf8 = IsUtf8(bytes);
    return row;
}

TEST(ChirpNameDecoding, CodePageOfTheSystemElseLatin1)
{
    struct Case {
        const char* codeset;  // the locale's character set
        std::string name;     // the file's bytes
        std::string stored;   // the preset text, UTF-8
        const char* decoding;
    };
    const Case cases[] = {
        {"UTF-8", "Caf\xC3\xA9", "Caf\xC3\xA9", "UTF-8"},
        {"UTF-8", "Caf\xE9", "Caf\xC3\xA9", "Latin-1"},
        {"utf8", "\xA4", "\xC2\xA4", "Latin-1"},
        {"ANSI_X3.4-1968", "Caf\xE9", "Caf\xC3\xA9", "Latin-1"},
        {"", "Caf\xE9", "Caf\xC3\xA9", "Latin-1"},
        {"NO-SUCH-CODESET", "Caf\xE9", "Caf\xC3\xA9", "Latin-1"},
        {"ISO-8859-15", "\xA4 5", "\xE2\x82\xAC 5", "ISO-8859-15"},
        {"SHIFT_JIS", "\x93\x8C\x8B\x9E", "\xE6\x9D\xB1\xE4\xBA\xAC", "SHIFT_JIS"},
        {"SHIFT_JIS", "\x83\x7C\x81\x5B\x83\x67", "\xE3\x83\x9D\xE3\x83\xBC\xE3\x83\x88", "SHIFT_JIS"},
        // Bytes that are no Shift-JIS are not made U+FFFD: Latin-1 takes over.
        {"SHIFT_JIS", "Caf\xE9", "Caf\xC3\xA9", "Latin-1"},
        {"EUC-JP", "\xC5\xEC\xB5\xFE", "\xE6\x9D\xB1\xE4\xBA\xAC", "EUC-JP"},
        {"KOI8-R", "\xED\xEF\xF3\xEB\xF7\xE1", "\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90", "KOI8-R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codeset) + " " + vq::test::Spelled(c.name));
        const ChirpNameDecoding names{QByteArray(c.codeset)};
        const ChirpRow row = RowNamed(c.name);
        EXPECT_EQ(names.stored(row), c.stored);
        EXPECT_EQ(names.nameText()(row), c.stored);
        EXPECT_EQ(names.decodingOf(row).toStdString(), c.decoding);
        EXPECT_FALSE(names.text(row).contains(QChar(0xFFFD)));
    }
}

TEST(ChirpNameDecoding, SystemCodePageIsNamed)
{
    const ChirpNameDecoding names = ChirpNameDecoding::system();
    EXPECT_FALSE(names.name().isEmpty());
    EXPECT_EQ(names.stored(RowNamed("Plain")), "Plain");
}

}  // namespace
