// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReceiverTerms.h"

#include <cstddef>

// Mode values serve as indexes into kMainModes, so the enum and the list must keep the same order
// and length.
static_assert(rx::kMainModes[static_cast<std::size_t>(Mode::FM)] == "FM"
              && rx::kMainModes[static_cast<std::size_t>(Mode::CW)] == "CW" && rx::kMainModes.size() == 6);

// Goes by way of the word, because the enum follows MAIN's list: SUB's position 1 is "AM", which
// stands at 2 in kMainModes and so gives Mode::AM.
std::optional<Mode> ModeAt(Side side, int position)
{
    const std::size_t count = side == Side::Main ? rx::kMainModes.size() : rx::kSubModes.size();
    if (position < 0 || static_cast<std::size_t>(position) >= count)
        return std::nullopt;
    const std::string_view word = side == Side::Main ? rx::kMainModes[static_cast<std::size_t>(position)]
                                                     : rx::kSubModes[static_cast<std::size_t>(position)];
    for (std::size_t i = 0; i < rx::kMainModes.size(); ++i)
        if (rx::kMainModes[i] == word)
            return static_cast<Mode>(i);
    return std::nullopt;
}

// On MAIN the enum value is the position; on SUB the word is searched for, so AM gives 1 and WFM
// nothing.
std::optional<int> ModePosition(Side side, Mode mode)
{
    if (side == Side::Main)
        return static_cast<int>(mode);
    for (std::size_t i = 0; i < rx::kSubModes.size(); ++i)
        if (rx::kSubModes[i] == ModeWord(mode))
            return static_cast<int>(i);
    return std::nullopt;
}

std::string_view ModeWord(Mode mode) { return rx::kMainModes[static_cast<std::size_t>(mode)]; }
