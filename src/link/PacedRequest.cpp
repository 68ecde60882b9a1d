// SPDX-License-Identifier: GPL-3.0-or-later
#include "PacedRequest.h"

#include "wire/Commands.h"

// Recognises a line by rebuilding each side's query lines and looking for an exact match, so no
// command is taken apart here. What matches no query goes to cmd::SettingOf, and a line unknown
// there too has no subject.
std::optional<RequestSubject> SubjectOf(const std::string& command)
{
    // A query first: a setting's line begins with its fact's query.
    for (const Side side : kSides)
        for (const rx::Query fact : rx::kQueries)
            if (command == cmd::QueryOf(fact, SideIndex(side)))
                return RequestSubject{side, fact, false};
    if (const auto setting = cmd::SettingOf(command))
        return RequestSubject{SideAt(setting->side), setting->fact, true};
    return std::nullopt;
}

PacedRequest PacedQuery(Side side, rx::Query fact)
{
    return {cmd::QueryOf(fact, SideIndex(side)), {}, {side, fact, false}};
}

std::optional<PacedRequest> PacedTuning(Side side, long long hz, bool frequencyPolled)
{
    // Checked before the line is built, so SetFrequencyHz is only given a frequency that fits the
    // field.
    if (!cmd::FrequencyFieldOf(hz))
        return std::nullopt;
    PacedRequest request{cmd::SetFrequencyHz(SideIndex(side), hz), {}, {side, rx::Query::Frequency, true}};
    // While the poll cycle reads the frequencies, its next reply shows the new one and readBacks
    // stays empty.
    if (!frequencyPolled)
        request.readBacks.push_back(cmd::FrequencyQuery(SideIndex(side)));
    return request;
}

PacedRequest PacedModeSetting(Side side, Mode mode)
{
    return {cmd::SetMode(SideIndex(side), std::string(ModeWord(mode))),
            {cmd::ModeQuery(SideIndex(side))},
            {side, rx::Query::Mode, true}};
}

PacedRequest PacedLevelSetting(Side side, Level level, int value)
{
    const int digit = SideIndex(side);
    const bool volume = level == Level::Volume;
    // Any level but Volume counts as squelch. The one fact picks both the read-back and the
    // subject, so they agree.
    const rx::Query fact = volume ? rx::Query::Volume : rx::Query::Squelch;
    return {volume ? cmd::SetVolume(digit, value) : cmd::SetSquelch(digit, value),
            {cmd::QueryOf(fact, digit)},
            {side, fact, true}};
}
