// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"

#include "TextValue.h"

namespace cmd {
namespace {
std::string withSide(const char* word, int side) { return std::string("VA~") + word + (side ? '1' : '0'); }
}  // namespace

std::string FrequencyQuery(int side) { return withSide("FR", side); }
std::string VolumeQuery(int side) { return withSide("VOL", side); }
std::string SquelchQuery(int side) { return withSide("SQL", side); }
std::string ModeQuery(int side) { return withSide("MOD", side); }
std::string ToneQuery(int side) { return withSide("TSQ", side); }
std::string DcsQuery(int side) { return withSide("DCS", side); }
std::string TrainQuery(int side) { return withSide("TRN", side); }
std::string SquelchTypeQuery(int side) { return withSide("ST", side); }

std::string SetFrequency(int side, const std::string& typedMHz)
{
    return withSide("FW", side) + FrequencyField(typedMHz);
}
bool IsFrequencySetting(const std::string& command, int side) { return command.rfind(withSide("FW", side), 0) == 0; }
Tuning Tune(int side, const std::string& typedMHz, bool frequencyPolled)
{
    return {SetFrequency(side, typedMHz), ModeQuery(side), frequencyPolled ? std::string() : FrequencyQuery(side)};
}
std::string SetVolume(int side, int volume) { return VolumeQuery(side) + FixedDigits(volume, 2); }
std::string SetSquelch(int side, int squelch) { return SquelchQuery(side) + FixedDigits(squelch, 2); }
std::string SetMode(int side, const std::string& word) { return ModeQuery(side) + word; }
std::string SetTone(int side, int listPosition) { return ToneQuery(side) + FixedDigits(listPosition + 1, 3); }
std::string SetDcs(int side, int listPosition) { return DcsQuery(side) + FixedDigits(listPosition, 3); }
std::string SetTrain(int side, int listPosition) { return TrainQuery(side) + FixedDigits(listPosition, 3); }
std::string SetSquelchType(int side, const std::string& word) { return SquelchTypeQuery(side) + word; }

std::string Key(const std::string& name) { return "VA~KEY" + name; }
std::string Dial(int knob, char ring, char half) { return std::string("VA~DIAL") + (knob ? '1' : '0') + ring + half; }

}  // namespace cmd
