// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>

// Reads the number at the start and ignores what follows: "12.5 MHz" gives 12.5. Text without a
// number gives zero, so a caller cannot tell it from a real 0.
double NumberValue(const std::string& text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    double sign = 1;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        sign = text[i] == '-' ? -1 : 1;
        ++i;
    }
    double value = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9')
        value = value * 10 + (text[i++] - '0');
    if (i < n && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            value += (text[i++] - '0') * scale;
            scale /= 10;
        }
    }
    return sign * value;
}

// Stricter than NumberValue: apart from blanks around it, the whole text must be the number.
// "12a", an empty text and a number too large for long long give nothing.
std::optional<long long> WholeNumber(const std::string& text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    // from_chars takes a minus but no plus, so the plus is skipped by hand.
    if (b < e && text[b] == '+')
        ++b;
    long long value = 0;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (first == last || ec != std::errc() || end != last)
        return std::nullopt;
    return value;
}

long long RoundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // Converting a double beyond the range of long long is undefined, so values are held at a
    // bound just below 2^63. Within it 2.5 gives 2 and 3.5 gives 4.
    constexpr double limit = 9.0e18;
    if (value >= limit)
        return static_cast<long long>(limit);
    if (value <= -limit)
        return -static_cast<long long>(limit);
    return static_cast<long long>(std::nearbyint(value));  // default mode rounds halves to even
}

std::string FixedDigits(long long value, int width)
{
    if (width <= 0)
        return {};
    // The zeros in front make the text at least width long, so the cut cannot start before it.
    // With width 3, 7 gives "007" and 12345 keeps its last digits, "345".
    std::string s = std::string(width, '0') + std::to_string(value);
    return s.substr(s.size() - width);
}

// Tabs are not cut here, unlike in WholeNumber.
std::string TrimSpaces(const std::string& text)
{
    auto b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    auto e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

namespace {

// The whole number a text begins with, in decimal, taken digit by digit so that
// any length keeps its last digits exactly (a double would round or overflow).
std::string leadingWholeNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Leading zeros go, so a text of zeros leaves no digits and gives a plain "0", without a sign.
    while (i < text.size() && text[i] == '0')
        ++i;
    std::string digits;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        digits.push_back(text[i++]);
    if (digits.empty())
        return "0";
    return negative ? "-" + digits : digits;
}

// First `count` characters of UTF-8 text, never splitting a character.
std::string firstChars(const std::string& text, std::size_t count)
{
    std::size_t i = 0;
    for (std::size_t chars = 0; i < text.size() && chars < count; ++chars) {
        ++i;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are taken along with its first
        // byte.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}

}  // namespace

// Builds four places of MHz and six of fraction without a point: "145.5" gives "0145500000". Extra
// digits are cut and not rounded, on the left for the MHz and on the right for the fraction.
std::string FrequencyField(const std::string& text)
{
    const auto point = text.find('.');
    std::string mhz = "0000" + leadingWholeNumber(point == std::string::npos ? text : text.substr(0, point));
    mhz = mhz.substr(mhz.size() - 4);
    if (point == std::string::npos)
        return mhz + "000000";
    // Trimmed before the zeros are added, or a trailing space would end up between the digits and
    // the padding.
    return mhz + firstChars(TrimSpaces(text.substr(point + 1)) + "000000", 6);
}
