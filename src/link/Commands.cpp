// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"

#include "FrequencyText.h"
#include "TextValue.h"

namespace cmd {
namespace {
// Builds the text commands for the receiver and, in Describe, turns such a command back into
// words. A query is a command word and a side digit; most settings are that same query with a
// value appended, so the value alone tells setting from asking. Frequency is the exception: FR
// asks and FW sets. The functions keep no state and only return strings. Here side 0 gives '0',
// which Describe calls MAIN, and any other number gives '1', SUB.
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
// rfind with start position 0 can match only at the very beginning, so this is a prefix test: true
// for that side whatever frequency follows.
bool IsFrequencySetting(const std::string& command, int side) { return command.rfind(withSide("FW", side), 0) == 0; }
Tuning Tune(int side, const std::string& typedMHz, bool frequencyPolled)
{
    // Setting first, then the mode query, then the frequency query. The last is left empty while
    // frequencies are polled, since the poll cycle asks for them anyway.
    return {SetFrequency(side, typedMHz), ModeQuery(side), frequencyPolled ? std::string() : FrequencyQuery(side)};
}
std::string SetVolume(int side, int volume) { return VolumeQuery(side) + FixedDigits(volume, 2); }
std::string SetSquelch(int side, int squelch) { return SquelchQuery(side) + FixedDigits(squelch, 2); }
std::string SetMode(int side, const std::string& word) { return ModeQuery(side) + word; }
// Tones go out as list position plus one, so the first entry is number 1. DCS codes and train
// tones below go out as the bare position; the two countings must not be mixed.
std::string SetTone(int side, int listPosition) { return ToneQuery(side) + FixedDigits(listPosition + 1, 3); }
std::string SetDcs(int side, int listPosition) { return DcsQuery(side) + FixedDigits(listPosition, 3); }
std::string SetTrain(int side, int listPosition) { return TrainQuery(side) + FixedDigits(listPosition, 3); }
std::string SetSquelchType(int side, const std::string& word) { return SquelchTypeQuery(side) + word; }

std::string Key(const std::string& name) { return "VA~KEY" + name; }
std::string Dial(int knob, char ring, char half) { return std::string("VA~DIAL") + (knob ? '1' : '0') + ring + half; }

// Tries whole-line outputs, then keys and dials, then the words that take a side. A command that
// fits none of them comes back unchanged.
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
    // The exact length makes rest[4] to rest[6] valid: "VA~DIAL1UD" reads "right knob upper ring
    // down".
    if (rest.compare(0, 4, "DIAL") == 0 && rest.size() == 7)
        return std::string(rest[4] == '1' ? "right" : "left") + " knob " + (rest[5] == 'U' ? "upper" : "lower")
            + " ring " + (rest[6] == 'U' ? "up" : "down");
    for (const auto& w : kSideWords) {
        const std::string word = w.word;
        // At least one character must follow the word, or there would be no side digit to read
        // below.
        if (rest.size() <= word.size() || rest.compare(0, word.size(), word) != 0)
            continue;
        const char side = rest[word.size()];
        if (side != '0' && side != '1')
            continue;
        std::string value = rest.substr(word.size() + 1);
        // Ten digits after FW are Hz: "VA~FW00145500000" is side 0 with 0145500000, shown as "MAIN
        // frequency 145.500000 MHz".
        if (word == "FW" && value.size() == 10 && value.find_first_not_of("0123456789") == std::string::npos)
            value = MHzText(std::stoll(value)) + " MHz";
        else if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos) {
            // Padding zeros go, but an all-zero value keeps one: "VA~VOL105" reads "SUB volume 5"
            // and "VA~VOL100" reads "SUB volume 0". A tone appears as the number sent, one above
            // its list position.
            const auto digits = value.find_first_not_of('0');
            value = digits == std::string::npos ? "0" : value.substr(digits);
        }
        return std::string(side == '0' ? "MAIN " : "SUB ") + w.what + (value.empty() ? "" : " " + value);
    }
    return command;
}

}  // namespace cmd
