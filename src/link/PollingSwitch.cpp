// SPDX-License-Identifier: GPL-3.0-or-later
#include "PollingSwitch.h"

#include "TextValue.h"

// Turns the stored text into the switch by its number and gives the text for the next click; "5"
// reads as Neither and toggles to "0".
PollingSwitch PollingSwitchOf(const std::string& frqPoling)
{
    const double value = NumberValue(frqPoling);
    if (value == 1)
        return PollingSwitch::On;
    return value == 0 ? PollingSwitch::Suspended : PollingSwitch::Neither;
}

std::string ToggledPolling(const std::string& frqPoling)
{
    return PollingSwitchOf(frqPoling) == PollingSwitch::Suspended ? "1" : "0";
}
