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

// The lists themselves, in the receiver's order.
inline constexpr std::array<std::string_view, kToneCount> kTones = {
    "67.0",  "69.3",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",  "88.5",  "91.5",
    "94.8",  "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8", "118.8", "123.0", "127.3",
    "131.8", "136.5", "141.3", "146.2", "151.4", "156.7", "162.2", "167.9", "173.8", "179.9",
    "186.2", "192.8", "203.5", "210.7", "218.1", "225.7", "233.6", "241.8", "250.3"};

inline constexpr std::array<std::string_view, kDcsCount> kDcsCodes = {
    "023", "025", "026", "031", "032", "036", "043", "047", "051", "053", "054", "065", "071", "072", "073",
    "074", "114", "115", "116", "122", "125", "131", "132", "134", "143", "145", "152", "155", "156", "162",
    "165", "172", "174", "205", "212", "223", "225", "226", "243", "244", "245", "246", "251", "252", "255",
    "261", "263", "265", "266", "271", "274", "306", "311", "315", "325", "331", "332", "343", "346", "351",
    "356", "364", "365", "371", "411", "412", "413", "423", "431", "432", "445", "446", "452", "454", "455",
    "462", "464", "465", "466", "503", "506", "516", "523", "526", "532", "546", "565", "606", "612", "624",
    "627", "631", "632", "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754"};

// 300 to 3000 in steps of 100, then the railway tone.
inline constexpr std::array<std::string_view, kTrainCount> kTrainTones = {
    "300",  "400",  "500",  "600",  "700",  "800",  "900",  "1000", "1100",    "1200",
    "1300", "1400", "1500", "1600", "1700", "1800", "1900", "2000", "2100",    "2200",
    "2300", "2400", "2500", "2600", "2700", "2800", "2900", "3000", "JR(2280)"};

}  // namespace rx
