// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialInput.h"

#include <charconv>
#include <string_view>

// Turns one typed line into a frequency change on the model, or into the reason it was refused.
// All checks come before the one write to the side, so a refused line leaves the model as it was.
DialResult ApplyDialLine(ReceiverModel& model, const std::string& line)
{
    std::string_view text(line);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    const size_t space = text.find(' ');
    const std::string_view sideWord = text.substr(0, space);
    const int side = sideWord == "MAIN" ? 0 : sideWord == "SUB" ? 1 : -1;
    long long hz = 0;
    const std::string_view number = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    // from_chars skips no blanks, so a second space before the number is refused; the test of end
    // refuses trailing text, as in "SUB 433MHz".
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), hz);
    if (side < 0 || number.empty() || error != std::errc{} || end != number.data() + number.size())
        return {false, "not understood: " + std::string(text.substr(0, 80))};
    if (hz < ReceiverModel::kMinFrequencyHz || hz > ReceiverModel::kMaxFrequencyHz)
        return {false, "out of range: " + std::string(text.substr(0, 80))};
    model.side(side).frequencyHz = hz;
    return {true, std::string(sideWord) + " " + ReceiverModel::formatFrequency(hz)};
}
