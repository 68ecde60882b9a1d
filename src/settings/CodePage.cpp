// SPDX-License-Identifier: GPL-3.0-or-later
#include "CodePage.h"
#include "CodePageConversion.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace codepage {

namespace {

// The length of the well-formed UTF-8 sequence at text[i], 0 when there is none.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80)
        return 1;
    std::size_t more = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
    // C0 and C1 are left out, as they could only start overlong forms; together with stray
    // continuation bytes and F5 upwards they reach the last branch.
    if (b >= 0xC2 && b <= 0xDF)
        more = 1;
    else if (b >= 0xE0 && b <= 0xEF) {
        more = 2;
        if (b == 0xE0)
            low = 0xA0;  // overlong
        if (b == 0xED)
            high = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        if (b == 0xF0)
            low = 0x90;  // overlong
        if (b == 0xF4)
            high = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    // The sequence is cut off by the end of the text. Passing this test makes the reads below stay
    // inside it.
    if (text.size() - i <= more)
        return 0;
    for (std::size_t k = 1; k <= more; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        // Only the byte after the lead has the narrowed range. E0 80 80 fails because 80 is below
        // A0, while a third or fourth byte may be anything from 80 to BF.
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
            return 0;
    }
    return more + 1;
}

}  // namespace

bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        // Eight ASCII bytes at a time: a list file is mostly ASCII.
        std::uint64_t eight;
        while (text.size() - i >= sizeof eight) {
            // memcpy, because the position need not be aligned for a 64-bit read.
            std::memcpy(&eight, text.data() + i, sizeof eight);
            // The mask tests the top bit of each byte, so byte order does not matter. Any
            // non-ASCII byte hands over to the check of single sequences.
            if (eight & 0x8080808080808080ULL)
                break;
            i += sizeof eight;
        }
        // The fast loop can stop exactly at the end, where Utf8SequenceAt would have no byte to
        // read.
        if (i == text.size())
            break;
        const std::size_t n = Utf8SequenceAt(text, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::optional<std::string> ToUtf8(unsigned codePage, std::string_view bytes)
{
    // UTF-8 needs no conversion, only the check; ill-formed bytes give nullopt, not a repaired
    // text.
    if (codePage == kUtf8)
        return IsUtf8(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
    return native::DecodeStrict(codePage, bytes);
}

std::string ToUtf8BestEffort(unsigned codePage, std::string_view bytes)
{
    if (codePage != kUtf8)
        return native::DecodeBestEffort(codePage, bytes);
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = Utf8SequenceAt(bytes, i);
        if (n == 0) {
            // One replacement for each bad byte, then a fresh start at the next one: E3 81 41
            // gives two replacements and "A", so the valid letter is not lost.
            out += kReplacement;
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::optional<std::string> FromUtf8(unsigned codePage, std::string_view utf8)
{
    if (!IsUtf8(utf8))
        return std::nullopt;
    if (codePage == kUtf8)
        return std::string(utf8);
    auto bytes = native::EncodeStrict(codePage, utf8);
    // Some tables take a character one way only (U+301C WAVE DASH to the byte pair of
    // U+FF5E): such a character would come back as another one.
    if (!bytes || ToUtf8(codePage, *bytes) != utf8)
        return std::nullopt;
    return bytes;
}

unsigned CodePageOfCodeset(std::string_view codeset)
{
    std::string name;
    for (const char c : codeset)
        name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    static const struct {
        const char* name;
        unsigned codePage;
    } kNamed[] = {
        {"UTF-8", kUtf8},  {"UTF8", kUtf8},        {"SHIFT_JIS", kShiftJis},  {"SJIS", kShiftJis}, {"EUC-JP", 20932},
        {"KOI8-R", 20866}, {"KOI8-U", 21866},      {"GB2312", 936},           {"GBK", 936},        {"BIG5", 950},
        {"EUC-KR", 949},   {"ISO-8859-15", 28605}, {"ANSI_X3.4-1968", 20127}, {"ASCII", 20127},    {"US-ASCII", 20127}};
    for (const auto& named : kNamed)
        if (name == named.name)
            return named.codePage;
    const auto number = [&](std::string_view prefix) -> unsigned {
        // The rest must be one to five digits and nothing else, which keeps stoul from throwing. 0
        // means no match.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0
            || name.find_first_not_of("0123456789", prefix.size()) != std::string::npos
            || name.size() > prefix.size() + 5)
            return 0;
        return static_cast<unsigned>(std::stoul(name.substr(prefix.size())));
    };
    // "ISO-8859-2" gives 28592.
    if (const unsigned n = number("ISO-8859-"); n >= 1 && n <= 15)
        return 28590 + n;
    // "cp1252" and "windows-1252" both give 1252; the number is passed on without a check that the
    // system has such a code page.
    for (const std::string_view prefix : {"CP", "WINDOWS-"})
        if (const unsigned n = number(prefix))
            return n;
    return 0;
}

}  // namespace codepage
