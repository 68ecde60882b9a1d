// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsValue.h"

#include <climits>
#include <cmath>
#include <cstddef>

namespace {

// The number the text begins with, leading blanks skipped; 0 when it begins with none.
// An optional sign, digits and one decimal point, as the values have always been read.
double LeadingNumber(const std::string& text)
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

// Nearest int, halves to the even neighbour (the default rounding mode), saturating.
int RoundedPort(double value)
{
    const double rounded = std::nearbyint(value);
    if (rounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(rounded);
}

}  // namespace

template <> PortChoice ReadSettingsValue<PortChoice>(const std::string& text)
{
    const double number = LeadingNumber(text);
    return PortChoice{RoundedPort(number), number >= 1};
}

template <> PollingSwitch ReadSettingsValue<PollingSwitch>(const std::string& text)
{
    const double number = LeadingNumber(text);
    if (number == 1)
        return PollingSwitch::On;
    return number == 0 ? PollingSwitch::Suspended : PollingSwitch::Neither;
}

template <> WindowKind ReadSettingsValue<WindowKind>(const std::string& text)
{
    return LeadingNumber(text) == 1 ? WindowKind::FrontPanel : WindowKind::Tables;
}

std::string SettingsValueText(const PortChoice& value) { return value.chosen ? std::to_string(value.port) : ""; }

std::string SettingsValueText(PollingSwitch value)
{
    switch (value) {
    case PollingSwitch::On:
        return "1";
    case PollingSwitch::Suspended:
        return "0";
    case PollingSwitch::Neither:
        break;
    }
    return "2";  // the program never sets it; a value that reads back as neither
}

// The tables window has always saved 4.
std::string SettingsValueText(WindowKind value) { return value == WindowKind::FrontPanel ? "1" : "4"; }
