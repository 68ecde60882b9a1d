// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"

#include "FrequencyText.h"
#include "TextValue.h"

#include <array>

namespace cmd {
namespace {
// Builds the prefix shared by the side commands: withSide("FR", 1) gives "VA~FR1". A nonzero side
// of whatever value becomes '1', so the digit stays a single character, which TunedHz and Describe
// count on when they cut the value off behind it.
std::string withSide(const char* word, int side) { return std::string("VA~") + word + (side ? '1' : '0'); }
}  // namespace

// Frequency is the one fact read and set by different words, FR here and FW in SetFrequency. The
// other settings are their own query with a value appended, so changing one of those query words
// changes its setting too.
std::string FrequencyQuery(int side) { return withSide("FR", side); }
std::string VolumeQuery(int side) { return withSide("VOL", side); }
std::string SquelchQuery(int side) { return withSide("SQL", side); }
std::string ModeQuery(int side) { return withSide("MOD", side); }
std::string ToneQuery(int side) { return withSide("TSQ", side); }
std::string DcsQuery(int side) { return withSide("DCS", side); }
std::string TrainQuery(int side) { return withSide("TRN", side); }
std::string SquelchTypeQuery(int side) { return withSide("ST", side); }

std::string QueryOf(rx::Query query, int side)
{
    // There is no default: a value outside the listed ones leaves the switch and yields an empty
    // command.
    switch (query) {
    case rx::Query::Frequency:
        return FrequencyQuery(side);
    case rx::Query::Volume:
        return VolumeQuery(side);
    case rx::Query::Squelch:
        return SquelchQuery(side);
    case rx::Query::Mode:
        return ModeQuery(side);
    case rx::Query::Tone:
        return ToneQuery(side);
    case rx::Query::Dcs:
        return DcsQuery(side);
    case rx::Query::Train:
        return TrainQuery(side);
    case rx::Query::SquelchType:
        return SquelchTypeQuery(side);
    }
    return {};
}

std::string SetFrequency(int side, const std::string& typedMHz)
{
    return withSide("FW", side) + FrequencyField(typedMHz);
}
std::optional<std::string> FrequencyFieldOf(long long hz)
{
    // Zero is accepted and the limit itself is refused.
    if (hz < 0 || hz >= kFrequencyFieldLimitHz)
        return std::nullopt;
    return FixedDigits(hz, 10);
}
// An hz that FrequencyFieldOf refuses leaves the bare prefix, "VA~FW0" for side 0.
// IsFrequencySetting still accepts that text, while TunedHz gives nothing for it.
std::string SetFrequencyHz(int side, long long hz) { return withSide("FW", side) + FrequencyFieldOf(hz).value_or(""); }
// rfind from position 0 can match only at the start, so this is a prefix test; the digits behind
// it are not checked.
bool IsFrequencySetting(const std::string& command, int side) { return command.rfind(withSide("FW", side), 0) == 0; }
Tuning Tune(int side, const std::string& typedMHz, bool frequencyPolled)
{
    // The last part stays empty when the frequency is polled anyway; otherwise it asks for the
    // frequency by its own query.
    return {SetFrequency(side, typedMHz), ModeQuery(side), frequencyPolled ? std::string() : FrequencyQuery(side)};
}
Tuning TuneHz(int side, long long hz, bool frequencyPolled)
{
    return {SetFrequencyHz(side, hz), ModeQuery(side), frequencyPolled ? std::string() : FrequencyQuery(side)};
}
// SetVolume(0, 25) gives "VA~VOL025": the 0 is the side, the 25 the volume.
std::string SetVolume(int side, int volume) { return VolumeQuery(side) + FixedDigits(volume, 2); }
std::string SetSquelch(int side, int squelch) { return SquelchQuery(side) + FixedDigits(squelch, 2); }
std::string SetMode(int side, const std::string& word) { return ModeQuery(side) + word; }
// Tones are sent counting from 1, so list position 122 goes out as 123. SetDcs and SetTrain send
// the position unchanged, 122 as 122.
std::string SetTone(int side, int listPosition) { return ToneQuery(side) + FixedDigits(listPosition + 1, 3); }
std::string SetDcs(int side, int listPosition) { return DcsQuery(side) + FixedDigits(listPosition, 3); }
std::string SetTrain(int side, int listPosition) { return TrainQuery(side) + FixedDigits(listPosition, 3); }
std::string SetSquelchType(int side, const std::string& word) { return SquelchTypeQuery(side) + word; }

std::string Key(const std::string& name) { return "VA~KEY" + name; }
std::string Dial(int knob, char ring, char half) { return std::string("VA~DIAL") + (knob ? '1' : '0') + ring + half; }

// The name is found by the key's numeric value, unchecked, so a change to ::Key needs the same
// change at the same place in the table. The leading :: is needed because plain Key inside cmd
// means the functions of that name.
const char* KeyName(::Key key)
{
    // In the order of ::Key.
    static constexpr std::array<const char*, 21> kNames = {"0",   "1",     "2",   "3", "4",   "5",    "6",
                                                           "7",   "8",     "9",   ".", "ENT", "SCAN", "MAIN",
                                                           "SUB", "SCOPE", "VPM", "L", "R",   "F",    "MONI"};
    return kNames[static_cast<std::size_t>(key)];
}
std::string Key(::Key key) { return Key(std::string(KeyName(key))); }
std::string Dial(Knob knob, Ring ring, Direction direction)
{
    return Dial(knob == Knob::Right ? 1 : 0, ring == Ring::Upper ? 'U' : 'L', direction == Direction::Up ? 'U' : 'D');
}

// Looks at the prefix only, so a query that shares its word with the setting matches as well:
// "VA~VOL1" gives Volume, side 1. "VA~FR1" matches nothing, since frequency is listed under FW.
std::optional<SettingOfSide> SettingOf(const std::string& command)
{
    static constexpr std::pair<rx::Query, const char*> kWords[] = {
        {rx::Query::Frequency, "FW"}, {rx::Query::Volume, "VOL"},    {rx::Query::Squelch, "SQL"},
        {rx::Query::Mode, "MOD"},     {rx::Query::Tone, "TSQ"},      {rx::Query::Dcs, "DCS"},
        {rx::Query::Train, "TRN"},    {rx::Query::SquelchType, "ST"}};
    for (int side = 0; side < 2; ++side)
        for (const auto& [fact, word] : kWords) {
            const std::string start = withSide(word, side);
            // A command shorter than the prefix simply compares unequal.
            if (command.compare(0, start.size(), start) == 0)
                return SettingOfSide{fact, side};
        }
    return std::nullopt;
}

std::optional<long long> TunedHz(const std::string& command)
{
    if (!IsFrequencySetting(command, 0) && !IsFrequencySetting(command, 1))
        return std::nullopt;
    // The prefix is equally long for both sides, so side 0 serves to measure it.
    // "VA~FW00145500000" leaves "0145500000", which is 145500000 Hz.
    const std::string field = command.substr(withSide("FW", 0).size());
    // stoll would throw on text without a number and ignore trailing letters, so the field must be
    // exactly ten digits first. Ten digits always fit a long long.
    if (field.size() != 10 || field.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(field);
}

// Turns a command into words for a reader, trying whole-line outputs, then keys, dials and side
// words. What none of them recognises comes back unchanged.
std::string Describe(const std::string& command)
{
    static const struct {
        const char* word;
        const char* what;
    } kSideWords[] = {{"FW", "frequency"}, {"FR", "frequency"},   {"VOL", "volume"},
                      {"SQL", "squelch"},  {"MOD", "mode"},       {"TSQ", "tone"},
                      {"DCS", "DCS code"}, {"TRN", "train tone"}, {"ST", "tone squelch type"}};
    static const struct {
        const char* line;
        const char* what;
    } kOutputs[] = {{"VA~DETON", "detector output on"},
                    {"VA~DETOF", "detector output off"},
                    {"VA~SDRON", "I/Q output on"},
                    {"VA~SDROF", "I/Q output off"}};
    const std::string prefix = "VA~";
    if (command.compare(0, prefix.size(), prefix) != 0)
        return command;
    const std::string rest = command.substr(prefix.size());
    for (const auto& o : kOutputs)
        if (command == o.line)
            return o.what;
    if (rest.compare(0, 3, "KEY") == 0)
        return "key " + rest.substr(3);
    // The length check guarantees that the three characters after DIAL exist. "VA~DIAL1UD" reads
    // "right knob upper ring down".
    if (rest.compare(0, 4, "DIAL") == 0 && rest.size() == 7)
        return std::string(rest[4] == '1' ? "right" : "left") + " knob " + (rest[5] == 'U' ? "upper" : "lower")
            + " ring " + (rest[6] == 'U' ? "up" : "down");
    for (const auto& w : kSideWords) {
        const std::string word = w.word;
        // The rest must be longer than the word, or there would be no side character to read next.
        if (rest.size() <= word.size() || rest.compare(0, word.size(), word) != 0)
            continue;
        const char side = rest[word.size()];
        if (side != '0' && side != '1')
            continue;
        // Empty for a bare query, so "VA~MOD1" reads "SUB mode".
        std::string value = rest.substr(word.size() + 1);
        // Only a full ten-digit field is taken as hertz; an FW value of fewer digits is treated as
        // a plain number below.
        if (word == "FW" && value.size() == 10 && value.find_first_not_of("0123456789") == std::string::npos)
            value = MHzText(std::stoll(value)) + " MHz";
        else if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos) {
            // Leading zeros are dropped, but a value of zeros alone keeps one: "013" reads 13 and
            // "000" reads 0. A tone shows the number sent, one above its list position. Values
            // with other characters, such as a mode word, stay as they are.
            const auto digits = value.find_first_not_of('0');
            value = digits == std::string::npos ? "0" : value.substr(digits);
        }
        return std::string(side == '0' ? "MAIN " : "SUB ") + w.what + (value.empty() ? "" : " " + value);
    }
    return command;
}

}  // namespace cmd
