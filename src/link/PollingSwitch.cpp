// SPDX-License-Identifier: GPL-3.0-or-later
#include "PollingSwitch.h"

#include "TextValue.h"

PollingSwitch PollingSwitchOf(const std::string& setting)
{
    const double value = NumberValue(setting);
    if (value == 1)
        return PollingSwitch::On;
    return value == 0 ? PollingSwitch::Suspended : PollingSwitch::Neither;
}

std::string ToggledPolling(const std::string& setting)
{
    // Neither gives "0" just as On does: from a hand-edited value the first click suspends, the
    // second turns polling on.
    return PollingSwitchOf(setting) == PollingSwitch::Suspended ? "1" : "0";
}
