// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReceiverReply.h"

#include "ReceiverWords.h"
#include "TextValue.h"
#include "wire/Commands.h"

#include <array>
#include <string_view>

namespace rx {
namespace {

// The index of the first entry equal to the trimmed line; case counts, and a word not in the list
// has no position.
template <std::size_t N>
std::optional<long long> positionOf(const std::array<std::string_view, N>& words, const std::string& line)
{
    const std::string word = TrimSpaces(line);
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == word)
            return static_cast<long long>(i);
    return std::nullopt;
}

// The range is checked before rounding: 30.4 is no volume.
std::optional<long long> barValue(const std::string& line, int max)
{
    const double v = NumberValue(line);
    // The negated form also turns away a NaN, for which both comparisons are false.
    if (!(v >= 0 && v <= max))
        return std::nullopt;
    return RoundHalfEven(v);
}

// The list position of a number counted from `first`; -1 (no entry) is a position too.
std::optional<long long> listPosition(const std::string& line, int first, int count)
{
    const auto n = WholeNumber(line);
    // Tones count from 1, so 1 gives position 0, 0 gives -1, and kToneCount + 1 is refused. Lists
    // counted from 0 take -1 as their no entry.
    if (!n || *n < first - 1 || *n >= first + count)
        return std::nullopt;
    return *n - first;
}

std::optional<long long> valueOf(Query query, int side, const std::string& line)
{
    switch (query) {
    case Query::Frequency:
        return HzFromFrequencyText(line);
    case Query::Volume:
        return barValue(line, kVolumeMax);
    case Query::Squelch:
        return barValue(line, kSquelchMax);
    case Query::Mode:
        // Each side has its own mode list, so a mode's position can only be read together with its
        // side.
        return side == 0 ? positionOf(kMainModes, line) : positionOf(kSubModes, line);
    case Query::Tone:
        return listPosition(line, 1, kToneCount);
    case Query::Dcs:
        return listPosition(line, 0, kDcsCount);
    case Query::Train:
        return listPosition(line, 0, kTrainCount);
    case Query::SquelchType:
        return positionOf(kSquelchTypes, line);
    }
    return std::nullopt;
}

std::optional<Query> queryOf(const std::string& command, int side)
{
    for (const Query query : kQueries)
        if (command == cmd::QueryOf(query, side))
            return query;
    return std::nullopt;
}

}  // namespace

// The command alone decides what the reply is about; a command that is no query gives nothing. A
// line that cannot be read still gives a Reply, with its text kept and the value empty.
std::optional<Reply> ReadReply(const std::string& command, const std::string& line)
{
    for (int side = 0; side < 2; ++side) {
        if (const auto query = queryOf(command, side))
            return Reply{*query, side, line, valueOf(*query, side, line)};
    }
    return std::nullopt;
}

bool Refused(const std::string& reply) { return reply.find("NG") != std::string::npos; }

std::optional<long long> HzFromFrequencyText(const std::string& text)
{
    const std::string t = TrimSpaces(text);
    // A minus sign anywhere refuses the text, even in an exponent such as 1e-3.
    if (t.empty() || t.find_first_of("0123456789") == std::string::npos || t.find('-') != std::string::npos)
        return std::nullopt;
    const double mhz = NumberValue(t);
    if (!(mhz >= 0) || mhz > 1e6)
        return std::nullopt;
    // 145.5 gives 145500000. Rounding is needed because a decimal fraction of a MHz may land just
    // beside the whole Hz in a double. The limit above keeps the result to 1e12, well within long
    // long.
    return RoundHalfEven(mhz * 1e6);
}

}  // namespace rx
