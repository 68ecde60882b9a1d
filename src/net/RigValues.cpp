// SPDX-License-Identifier: GPL-3.0-or-later
#include "RigValues.h"

#include "ReceiverWords.h"
#include "TextValue.h"

#include <algorithm>
#include <cmath>

// Converts between the client's numbers and names and the receiver's steps and words. The
// functions keep no state: out-of-range numbers are clamped, while an unknown name or position
// gives nullopt. The MAIN and SUB word lists are the one source for modes, so the lookups meet at
// the mode's word.
int BarMax(RigLevel level) { return LevelMax(level); }

int BarValue(double fraction, int max)
{
    // Written as a negation so that NaN, which fails every comparison, gives 0 too and never
    // reaches the cast.
    if (!(fraction > 0))
        return 0;
    if (fraction >= 1)
        return max;
    return static_cast<int>(RoundHalfEven(fraction * max));
}

double BarFraction(int value, int max)
{
    // Also keeps a max of 0 out of the division.
    if (max <= 0 || value <= 0)
        return 0;
    return value >= max ? 1.0 : static_cast<double>(value) / max;
}

// The receiver's words in the order of RigMode. They are literals: data() ends with a NUL.
const char* RigModeName(RigMode mode) { return rx::kMainModes[static_cast<std::size_t>(mode)].data(); }

std::optional<RigMode> RigModeFromName(const std::string& name)
{
    for (std::size_t i = 0; i < rx::kMainModes.size(); ++i)
        if (name == rx::kMainModes[i])
            return static_cast<RigMode>(i);
    return std::nullopt;
}

std::optional<RigMode> RigModeOfSide(int side, int position)
{
    const auto p = static_cast<std::size_t>(position);
    if (position < 0 || p >= (side == 0 ? rx::kMainModes.size() : rx::kSubModes.size()))
        return std::nullopt;
    // The two lists may order modes differently, so a SUB position becomes its word first.
    return RigModeFromName(std::string(side == 0 ? rx::kMainModes[p] : rx::kSubModes[p]));
}

bool SideTakesMode(int side, RigMode mode)
{
    return side == 0 || std::find(rx::kSubModes.begin(), rx::kSubModes.end(), RigModeName(mode)) != rx::kSubModes.end();
}

int NormalPassbandHz(RigMode mode)
{
    switch (mode) {
    case RigMode::FM:
        return 15'000;
    case RigMode::WFM:
        return 230'000;
    case RigMode::AM:
        return 8'000;
    case RigMode::LSB:
    case RigMode::USB:
        return 2'400;
    case RigMode::CW:
        return 500;
    }
    return 0;
}
