// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frequency-polling switch as the settings hold it (FrqPoling): on polls both sides'
// frequencies, suspended leaves those polls out. A value that is neither, which only a
// hand-edited file holds, does neither: no polls, no suspend mark, no read-back.
enum class PollingSwitch { On, Suspended, Neither };

// After a click on "Freq. Read suspend": suspended turns polling on, any other value
// suspends it.
inline PollingSwitch ToggledPolling(PollingSwitch now)
{
    return now == PollingSwitch::Suspended ? PollingSwitch::On : PollingSwitch::Suspended;
}
