// SPDX-License-Identifier: GPL-3.0-or-later
#include "PacedRequest.h"

#include "wire/Commands.h"

PacedRequest PacedQuery(Side side, rx::Query fact) { return {cmd::QueryOf(fact, SideIndex(side)), {}, {}}; }

std::optional<PacedRequest> PacedTuning(Side side, long long hz, bool frequencyPolled)
{
    if (!cmd::FrequencyFieldOf(hz))
        return std::nullopt;
    const std::string query = cmd::FrequencyQuery(SideIndex(side));
    PacedRequest request{cmd::SetFrequencyHz(SideIndex(side), hz), {}, query};
    if (!frequencyPolled)
        request.readBacks.push_back(query);
    return request;
}

PacedRequest PacedModeSetting(Side side, Mode mode)
{
    const std::string query = cmd::ModeQuery(SideIndex(side));
    return {cmd::SetMode(SideIndex(side), std::string(ModeWord(mode))), {query}, query};
}

PacedRequest PacedLevelSetting(Side side, Level level, int value)
{
    const int digit = SideIndex(side);
    const bool volume = level == Level::Volume;
    const std::string query = volume ? cmd::VolumeQuery(digit) : cmd::SquelchQuery(digit);
    return {volume ? cmd::SetVolume(digit, value) : cmd::SetSquelch(digit, value), {query}, query};
}
