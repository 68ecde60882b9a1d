// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's words and ranges: what its replies hold and its settings take.
#include <array>
#include <string_view>

namespace rx {

// Volume 00..30 and squelch 00..09.
inline constexpr int kVolumeMax = 30;
inline constexpr int kSquelchMax = 9;

// Receive modes in the order of the mode lists; SUB takes only FM and AM.
inline constexpr std::array<std::string_view, 6> kMainModes = {"FM", "WFM", "AM", "LSB", "USB", "CW"};
inline constexpr std::array<std::string_view, 2> kSubModes = {"FM", "AM"};

// Tone squelch types; "SQ" is the one a panel shows as "RTSQ".
inline constexpr std::array<std::string_view, 5> kSquelchTypes = {"TSQ", "SQ", "DCS", "TRAIN", "OFF"};

// Tones, DCS codes and train tones are named by their position in the receiver's lists:
// tones from 1 (0: no tone), DCS codes and train tones from 0.
inline constexpr int kToneCount = 39;
inline constexpr int kDcsCount = 104;
inline constexpr int kTrainCount = 29;

}  // namespace rx
