// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyText.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Converts typed MHz text to whole Hz and back, and finds what one digit of a text is worth, in
// integers throughout so that no rounding creeps in. parse does the reading for every function
// that takes text, so they agree on what counts as a frequency; it yields either the split digits
// or a reason for refusing.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

struct Parsed {
    std::size_t point;  // index of the point, or of where it would stand
    std::string whole;  // without leading zeros
    std::string fraction;
};

// Reads the text as a frequency; on failure `why` says what is wrong with it.
std::optional<Parsed> parse(const std::string& text, std::string& why)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    if (b == e) {
        why = "No frequency typed: type it in MHz, e.g. 145.5";
        return std::nullopt;
    }
    std::size_t i = b;
    if (text[i] == '+')
        ++i;
    Parsed p;
    while (i < e && isDigit(text[i]))
        p.whole.push_back(text[i++]);
    // Counted in the text as given, blanks and sign included, because DigitStepHz compares it with
    // the caller's index: for " 145.5" it is 4.
    p.point = i;
    if (i < e && text[i] == '.') {
        ++i;
        while (i < e && isDigit(text[i]))
            p.fraction.push_back(text[i++]);
    }
    if (i < e) {
        if (text[i] == ',')
            why = "A comma is not read as the decimal point: type 145.5, not 145,5";
        else if (text[i] == '.')
            why = "Only one point in a frequency: type it in MHz, e.g. 145.5";
        else
            why = "Not a frequency: type it in MHz, digits with one point, e.g. 145.5";
        return std::nullopt;
    }
    // Catches a lone "+" or "."; digits on one side of the point are enough, so "5." and ".5"
    // pass.
    if (p.whole.empty() && p.fraction.empty()) {
        why = "Not a frequency: type it in MHz, digits with one point, e.g. 145.5";
        return std::nullopt;
    }
    // Zeros go before the length check, so "00145.5" is accepted. A whole part of zeros becomes
    // empty and counts as 0 MHz.
    const auto significant = p.whole.find_first_not_of('0');
    p.whole.erase(0, significant == std::string::npos ? p.whole.size() : significant);
    if (p.whole.size() > 4) {
        why = "More than four digits before the point: the frequency is typed in MHz";
        return std::nullopt;
    }
    // Looks only from the seventh decimal on: "145.5000000" passes, "145.5000001" does not.
    if (p.fraction.size() > 6 && p.fraction.find_first_not_of('0', 6) != std::string::npos) {
        why = "More than six digits after the point: the receiver tunes in steps of 1 Hz";
        return std::nullopt;
    }
    return p;
}

}  // namespace

std::string TypedFrequencyProblem(const std::string& text)
{
    std::string why;
    // The result is dropped on purpose: parse fills why only when it fails.
    parse(text, why);
    return why;
}

std::optional<long long> FrequencyHz(const std::string& text)
{
    std::string why;
    const auto p = parse(text, why);
    if (!p)
        return std::nullopt;
    long long hz = 0;
    for (const char c : p->whole)
        hz = hz * 10 + (c - '0');
    // Pads or cuts to exactly six decimals, so appending them scales MHz to Hz: 145 and "5" become
    // 145500000. The cut loses only zeros, as parse refused anything else.
    const std::string micro = (p->fraction + "000000").substr(0, 6);
    for (const char c : micro)
        hz = hz * 10 + (c - '0');
    return hz;
}

std::string MHzText(long long hz)
{
    char text[48];
    // The sign is written apart because the whole part of -500000 Hz is 0 and would lose it; the
    // result is "-0.500000".
    std::snprintf(text, sizeof text, "%s%lld.%06lld", hz < 0 ? "-" : "", std::llabs(hz / 1'000'000),
                  std::llabs(hz % 1'000'000));
    return text;
}

std::optional<long long> DigitStepHz(const std::string& text, std::size_t index)
{
    std::string why;
    const auto p = parse(text, why);
    if (!p || index >= text.size() || !isDigit(text[index]))
        return std::nullopt;
    // Starts at the units digit, worth 1 MHz. Each place to the left multiplies by ten, so index 0
    // of "145.5" gives 100 MHz; each place past the point divides by ten.
    long long step = 1'000'000;
    if (index < p->point) {
        for (std::size_t k = index + 1; k < p->point; ++k)
            step *= 10;
        return step;
    }
    for (std::size_t k = p->point; k < index; ++k)
        step /= 10;
    // Integer division reaches zero at the seventh decimal.
    if (step == 0)
        return std::nullopt;
    return step;
}
