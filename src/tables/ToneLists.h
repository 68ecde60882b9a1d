// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the mode, tone, DCS and train lists hold. The receiver names tones, DCS codes and
// train tones by their position in these lists, so order matters.
#include "ReceiverWords.h"

#include <array>
#include <string_view>

namespace lists {

inline constexpr auto MainModes = rx::kMainModes;
inline constexpr auto SubModes = rx::kSubModes;

inline constexpr auto Tones = rx::kTones;
inline constexpr auto DcsCodes = rx::kDcsCodes;
inline constexpr auto TrainTones = rx::kTrainTones;

// Tone squelch type words, in the order of the option buttons; "SQ" is shown as "RTSQ".
inline constexpr auto SquelchTypeWords = rx::kSquelchTypes;
inline constexpr std::array<std::string_view, 5> SquelchTypeCaptions = {"TSQ", "RTSQ", "DCS", "TRAIN", "OFF"};

}  // namespace lists
