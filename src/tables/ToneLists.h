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

inline constexpr std::array<std::string_view, 39> Tones = {
    "67.0",  "69.3",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",  "88.5",  "91.5",
    "94.8",  "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8", "118.8", "123.0", "127.3",
    "131.8", "136.5", "141.3", "146.2", "151.4", "156.7", "162.2", "167.9", "173.8", "179.9",
    "186.2", "192.8", "203.5", "210.7", "218.1", "225.7", "233.6", "241.8", "250.3"};

inline constexpr std::array<std::string_view, 104> DcsCodes = {
    "023", "025", "026", "031", "032", "036", "043", "047", "051", "053", "054", "065", "071", "072", "073",
    "074", "114", "115", "116", "122", "125", "131", "132", "134", "143", "145", "152", "155", "156", "162",
    "165", "172", "174", "205", "212", "223", "225", "226", "243", "244", "245", "246", "251", "252", "255",
    "261", "263", "265", "266", "271", "274", "306", "311", "315", "325", "331", "332", "343", "346", "351",
    "356", "364", "365", "371", "411", "412", "413", "423", "431", "432", "445", "446", "452", "454", "455",
    "462", "464", "465", "466", "503", "506", "516", "523", "526", "532", "546", "565", "606", "612", "624",
    "627", "631", "632", "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754"};

// 300 to 3000 in steps of 100, then the railway tone.
inline constexpr std::array<std::string_view, 29> TrainTones = {
    "300",  "400",  "500",  "600",  "700",  "800",  "900",  "1000", "1100",    "1200",
    "1300", "1400", "1500", "1600", "1700", "1800", "1900", "2000", "2100",    "2200",
    "2300", "2400", "2500", "2600", "2700", "2800", "2900", "3000", "JR(2280)"};

// Tone squelch type words, in the order of the option buttons; "SQ" is shown as "RTSQ".
inline constexpr auto SquelchTypeWords = rx::kSquelchTypes;
inline constexpr std::array<std::string_view, 5> SquelchTypeCaptions = {"TSQ", "RTSQ", "DCS", "TRAIN", "OFF"};

static_assert(Tones.size() == rx::kToneCount && DcsCodes.size() == rx::kDcsCount
              && TrainTones.size() == rx::kTrainCount);

}  // namespace lists
