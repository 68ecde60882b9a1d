// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frequency-polling switch as the settings hold it (FrqPoling), read by its number:
// 1 polls both sides' frequencies, 0 suspends those polls. Any other value, which only a
// hand-edited file holds, does neither: no polls, no suspend mark, no read-back.
#include <string>

enum class PollingSwitch { On, Suspended, Neither };

PollingSwitch PollingSwitchOf(const std::string& setting);

// The text after a click on "Freq. Read suspend": suspended turns polling on, any other
// value suspends it.
std::string ToggledPolling(const std::string& setting);
