// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's command lines: "VA~", a word, mostly a side digit and a fixed-width argument.
// Only the receiver API and its tests spell them; everything above it speaks ReceiverTerms.
#include "ReceiverReply.h"
#include "ReceiverTerms.h"

#include <optional>
#include <string>

namespace cmd {

// Side digit: 0 MAIN, 1 SUB.
std::string FrequencyQuery(int side);    // VA~FR0
std::string VolumeQuery(int side);       // VA~VOL0
std::string SquelchQuery(int side);      // VA~SQL0
std::string ModeQuery(int side);         // VA~MOD0
std::string ToneQuery(int side);         // VA~TSQ0
std::string DcsQuery(int side);          // VA~DCS0
std::string TrainQuery(int side);        // VA~TRN0
std::string SquelchTypeQuery(int side);  // VA~ST0
// The query that reads the fact: one of the eight above.
std::string QueryOf(rx::Query query, int side);

std::string SetFrequency(int side, const std::string& typedMHz);  // VA~FW0 + ten digits
// The ten-digit field of a frequency in Hz; nothing when it does not fit.
std::optional<std::string> FrequencyFieldOf(long long hz);
// VA~FW0 + the field of hz, which must fit.
std::string SetFrequencyHz(int side, long long hz);
bool IsFrequencySetting(const std::string& command, int side);  // begins VA~FW0
std::string SetVolume(int side, int volume);                    // VA~VOL0 + 00..30
std::string SetSquelch(int side, int squelch);                  // VA~SQL0 + 00..09
std::string SetMode(int side, const std::string& word);         // VA~MOD0WFM
std::string SetTone(int side, int listPosition);                // VA~TSQ0 + position+1, three digits
std::string SetDcs(int side, int listPosition);                 // VA~DCS0 + position, three digits
std::string SetTrain(int side, int listPosition);               // VA~TRN0 + position, three digits
std::string SetSquelchType(int side, const std::string& word);  // VA~ST0TSQ

// Tuning a side as the panel does it: the setting, then the read-backs that show the side
// afterwards: its mode, and its frequency while no poll reads that.
struct Tuning {
    std::string set;
    std::string modeReadBack;
    std::string frequencyReadBack;  // empty while the frequency is polled
};
Tuning Tune(int side, const std::string& typedMHz, bool frequencyPolled);
Tuning TuneHz(int side, long long hz, bool frequencyPolled);

inline const char* const DetectorOn = "VA~DETON";
inline const char* const DetectorOff = "VA~DETOF";
inline const char* const IqOn = "VA~SDRON";
inline const char* const IqOff = "VA~SDROF";

// Keypad, knob tops and side keys: "VA~KEY" + name (5, ., ENT, MAIN, L, MONI, ...).
std::string Key(const std::string& name);
const char* KeyName(::Key key);
std::string Key(::Key key);
// Knob ring step: knob 0 left / 1 right, ring 'L' lower / 'U' upper, half 'D' left / 'U' right.
std::string Dial(int knob, char ring, char half);
std::string Dial(Knob knob, Ring ring, Direction direction);

// A setting of a side's fact, with the side; nothing for queries, keys, knobs and outputs.
struct SettingOfSide {
    rx::Query fact;
    int side;
};
std::optional<SettingOfSide> SettingOf(const std::string& command);
// The frequency a tuning line asks for, when its field is ten digits.
std::optional<long long> TunedHz(const std::string& command);

// The command in the user's words, for a refusal the windows show: "MAIN volume 15",
// "key ENT"; a line of no known form comes back as it is.
std::string Describe(const std::string& command);

}  // namespace cmd
