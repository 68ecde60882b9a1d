// Text in a code page to and from UTF-8: refused rather than guessed.
#include "CodePage.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using codepage::kShiftJis;
using codepage::kUtf8;

// Checks conversion between the bytes of a code page and UTF-8 in both directions. One record type
// feeds two tables: the decode rows go from bytes to text, the encode rows from text to bytes, and
// each row runs as a named test. A refused conversion is written as no text in the decode table
// and as empty bytes in the encode table. Separate tests cover input that is no UTF-8, best-effort
// decoding and the lookup from a character set's name to a code page number.
struct ConversionCase {
    const char* name;
    unsigned codePage;
    std::string bytes;                // in the code page
    std::optional<std::string> utf8;  // the text, none when the bytes do not decode
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

// One bad place refuses the whole input: "A\x81" gives no text although the A is fine. Empty input
// is no failure and gives an empty text.
const ConversionCase kDecodeCases[] = {
    {"ShiftJisKanji", kShiftJis, "\x8E\xF3\x90\x4D", "\xE5\x8F\x97\xE4\xBF\xA1"},
    {"ShiftJisHalfWidthKana", kShiftJis, "\xB1", "\xEF\xBD\xB1"},
    {"ShiftJisAsciiAndNul", kShiftJis, std::string("a\0b", 3), std::string("a\0b", 3)},
    {"ShiftJisEmpty", kShiftJis, "", ""},
    {"ShiftJisLoneFirstByte", kShiftJis, "A\x81", std::nullopt},
    {"ShiftJisBadSecondByte", kShiftJis, "\x81\x7F", std::nullopt},
    {"Windows1252", 1252, "\x80", "\xE2\x82\xAC"},
    {"Utf8", kUtf8, "\xE5\x8F\x97", "\xE5\x8F\x97"},
    {"Utf8Invalid", kUtf8, "\xE5\x8F", std::nullopt},
    {"UnknownCodePage", 4242, "a", std::nullopt},
};

class Decode : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Decode, GivesTheTextOrNothing)
{
    EXPECT_EQ(codepage::ToUtf8(GetParam().codePage, GetParam().bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Decode, ::testing::ValuesIn(kDecodeCases),
                         [](const ::testing::TestParamInfo<ConversionCase>& info) {
                             return std::string(info.param.name);
                         });

const ConversionCase kEncodeCases[] = {
    {"ShiftJisKanji", kShiftJis, "\x8E\xF3\x90\x4D", "\xE5\x8F\x97\xE4\xBF\xA1"},
    {"ShiftJisFullWidthTilde", kShiftJis, "\x81\x60", "\xEF\xBD\x9E"},
    // No "?" and no look-alike for what the code page does not have.
    {"EuroNotInShiftJis", kShiftJis, {}, "\xE2\x82\xAC"},
    {"EmojiNotInShiftJis", kShiftJis, {}, "\xF0\x9F\x93\xBB"},
    {"WaveDashNotInShiftJis", kShiftJis, {}, "\xE3\x80\x9C"},
    {"MinusSignNotInShiftJis", kShiftJis, {}, "\xE2\x88\x92"},
    {"Windows1252", 1252, "\x80", "\xE2\x82\xAC"},
    {"Utf8", kUtf8, "\xF0\x9F\x93\xBB", "\xF0\x9F\x93\xBB"},
    {"UnknownCodePage", 4242, {}, "a"},
};

class Encode : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Encode, GivesTheBytesOrNothing)
{
    const ConversionCase& c = GetParam();
    const std::optional<std::string> want = c.bytes.empty() ? std::nullopt : std::optional<std::string>(c.bytes);
    // The text is dereferenced unchecked, so each encode row must have one.
    EXPECT_EQ(codepage::FromUtf8(c.codePage, *c.utf8), want);
}

INSTANTIATE_TEST_SUITE_P(Text, Encode, ::testing::ValuesIn(kEncodeCases),
                         [](const ::testing::TestParamInfo<ConversionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Encode, RefusesTextThatIsNoUtf8)
{
    // 8E F3 is one character in Shift-JIS, but in UTF-8 8E cannot start one.
    EXPECT_EQ(codepage::FromUtf8(kShiftJis, "\x8E\xF3"), std::nullopt);
    // C0 AF is an overlong form of "/", so UTF-8 to UTF-8 is checked too, not just copied.
    EXPECT_EQ(codepage::FromUtf8(kUtf8, "\xC0\xAF"), std::nullopt);
}

TEST(DecodeBestEffort, ReadsEachByteOfNoCharacterAsReplacement)
{
    const std::string repl = "\xEF\xBF\xBD";
    EXPECT_EQ(codepage::ToUtf8BestEffort(kShiftJis, "\x8E\xF3"), "\xE5\x8F\x97");
    // 7F cannot follow 81, so 81 alone is replaced and 7F is read afresh; 8E F3 is a whole pair,
    // and the final FC lacks its second byte.
    EXPECT_EQ(codepage::ToUtf8BestEffort(kShiftJis, "\x81\x7F\x8E\xF3\xFC"), repl + "\x7F\xE5\x8F\x97" + repl);
    // The cut-off E5 8F gives two replacements, one for each byte. The literal is split because
    // "b" would otherwise be read as a hex digit of the escape before it.
    EXPECT_EQ(codepage::ToUtf8BestEffort(kUtf8,
                                         "a\xE5\x8F"
                                         "b\xFF"),
              "a" + repl + repl + "b" + repl);
    EXPECT_EQ(codepage::ToUtf8BestEffort(4242, "ab"), repl + repl);
}

}  // namespace

namespace {

// A locale's character set names its code page, so that text in it goes through the same
// conversions as the settings file's.
TEST(CodePageOfCodeset, NamesAsLocalesGiveThem)
{
    // 0 means no code page. "CP" has no number, and 99999999999 does not fit 32 bits.
    const std::pair<const char*, unsigned> cases[] = {
        {"UTF-8", kUtf8},
        {"utf8", kUtf8},
        {"SHIFT_JIS", kShiftJis},
        {"sjis", kShiftJis},
        {"ISO-8859-1", 28591},
        {"ISO-8859-15", 28605},
        {"CP1251", 1251},
        {"WINDOWS-1252", 1252},
        {"EUC-JP", 20932},
        {"KOI8-R", 20866},
        {"", 0},
        {"NO-SUCH-CODESET", 0},
        {"CP", 0},
        {"ISO-8859-99", 0},
        {"CP99999999999", 0},
    };
    for (const auto& [name, codePage] : cases)
        EXPECT_EQ(codepage::CodePageOfCodeset(name), codePage) << name;
    EXPECT_EQ(codepage::ToUtf8(codepage::kLatin1, "Caf\xE9"), "Caf\xC3\xA9");
    // A4 is the euro sign in ISO-8859-15 but the currency sign in ISO-8859-1, so the two must not
    // be mixed up.
    EXPECT_EQ(codepage::ToUtf8(28605, "\xA4"), "\xE2\x82\xAC");
}

}  // namespace
