// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineSettings.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace {

// White space in UTF-8 as Unicode has it: the ASCII kind, and the wide and no-break
// spaces a settings file typed on a Japanese system may carry.
size_t SpaceAt(std::string_view s, size_t i, bool backwards)
{
    // Each entry is one complete UTF-8 sequence. None is the beginning or the end of another, so
    // the order of the list does not matter in either direction.
    static constexpr std::string_view kSpaces[] = {
        " ",
        "\t",
        "\n",
        "\v",
        "\f",
        "\r",
        "\xC2\x85",
        "\xC2\xA0",
        "\xE1\x9A\x80",
        "\xE2\x80\x80",
        "\xE2\x80\x81",
        "\xE2\x80\x82",
        "\xE2\x80\x83",
        "\xE2\x80\x84",
        "\xE2\x80\x85",
        "\xE2\x80\x86",
        "\xE2\x80\x87",
        "\xE2\x80\x88",
        "\xE2\x80\x89",
        "\xE2\x80\x8A",
        "\xE2\x80\xA8",
        "\xE2\x80\xA9",
        "\xE2\x80\xAF",
        "\xE2\x81\x9F",
        "\xE3\x80\x80",
    };
    for (std::string_view space : kSpaces) {
        // Backwards, i is one past the last byte, and the size check keeps the subtraction from
        // wrapping below zero. Forwards, substr shortens itself near the end and then simply does
        // not match; i must not exceed the length.
        if (backwards ? (i >= space.size() && s.substr(i - space.size(), space.size()) == space)
                      : s.substr(i, space.size()) == space)
            return space.size();
    }
    return 0;
}

std::string_view Trimmed(std::string_view s)
{
    size_t begin = 0;
    // Moves by the byte length of each space, three for a wide one, and stops at 0, which SpaceAt
    // also returns at the end of the text.
    while (size_t n = SpaceAt(s, begin, false))
        begin += n;
    size_t end = s.size();
    // Text made only of spaces already has begin at its end, so this loop is skipped and the
    // result is empty.
    while (end > begin) {
        const size_t n = SpaceAt(s, end, true);
        if (n == 0)
            break;
        end -= n;
    }
    return s.substr(begin, end - begin);
}

// A whole decimal number in int's range, with an optional sign.
std::optional<int> ToInt(std::string_view s)
{
    // from_chars takes a minus but no plus, so the plus is removed by hand. A digit must then
    // follow, or "+-5" would pass as -5.
    const bool plus = !s.empty() && s.front() == '+';
    if (plus)
        s.remove_prefix(1);
    if (s.empty() || (plus && (s.front() < '0' || s.front() > '9')))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Refuses numbers beyond int as well as trailing characters, such as "8x".
    if (error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> Split(std::string_view s, char separator)
{
    // The parts are views into the caller's text and are valid only as long as it is. Empty fields
    // are kept: "a,,b" gives three parts, and an empty text gives one.
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = s.find(separator);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

}  // namespace

std::optional<LineSettings> ParseLineSettings(const std::string& text)
{
    const std::vector<std::string_view> parts = Split(text, ',');
    // Exactly three commas are needed; a trailing fourth one adds an empty field and the text is
    // refused.
    if (parts.size() != 4)
        return std::nullopt;
    LineSettings s;

    const auto baud = ToInt(Trimmed(parts[0]));
    // Any positive speed passes here; it is not compared with a list of usual rates.
    if (!baud || *baud <= 0)
        return std::nullopt;
    s.baudRate = *baud;

    const std::string_view parity = Trimmed(parts[1]);
    // Also keeps front() from being called on an empty field.
    if (parity.size() != 1)
        return std::nullopt;
    switch (parity.front()) {
    case 'N':
    case 'n':
        s.parity = LineSettings::Parity::None;
        break;
    case 'E':
    case 'e':
        s.parity = LineSettings::Parity::Even;
        break;
    case 'O':
    case 'o':
        s.parity = LineSettings::Parity::Odd;
        break;
    case 'M':
    case 'm':
        s.parity = LineSettings::Parity::Mark;
        break;
    case 'S':
    case 's':
        s.parity = LineSettings::Parity::Space;
        break;
    default:
        return std::nullopt;
    }

    const auto bits = ToInt(Trimmed(parts[2]));
    if (!bits || *bits < 5 || *bits > 8)
        return std::nullopt;
    s.dataBits = *bits;

    const std::string_view stop = Trimmed(parts[3]);
    // Compared as text, so the decimal point does not depend on the locale, and other spellings
    // such as "1.0" or "+1" are refused.
    if (stop == "1")
        s.stopBits = LineSettings::StopBits::One;
    else if (stop == "1.5")
        s.stopBits = LineSettings::StopBits::OneAndHalf;
    else if (stop == "2")
        s.stopBits = LineSettings::StopBits::Two;
    else
        return std::nullopt;
    return s;
}
