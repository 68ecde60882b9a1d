// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A query's reply read once, by one rule, for the tables window to show and the network
// clients to be answered. Words are the line with spaces cut at both ends; numbers skip
// blanks (spaces and tabs).
#include <array>
#include <optional>
#include <string>

namespace rx {

enum class Query { Frequency, Volume, Squelch, Mode, Tone, Dcs, Train, SquelchType };
// Each of them, in that order.
inline constexpr std::array<Query, 8> kQueries = {Query::Frequency, Query::Volume, Query::Squelch, Query::Mode,
                                                  Query::Tone,      Query::Dcs,    Query::Train,   Query::SquelchType};

struct Reply {
    Query query = Query::Frequency;
    int side = 0;
    std::string line;  // as it came: a frequency is shown so
    // Frequency: Hz. Volume, Squelch: the bar's value, 0 for a line without a number.
    // Mode: the word's position in the side's mode list; SquelchType: in kSquelchTypes.
    // Tone, Dcs, Train: the list position, -1 for none. Empty when the line holds no such
    // value (an unknown word, a number out of range).
    std::optional<long long> value;
};

// The reply to a query command; nothing for any other command (settings, keys, knobs),
// whose replies are not read.
std::optional<Reply> ReadReply(const std::string& command, const std::string& line);

// The receiver turned the command down: its reply says "NG".
bool Refused(const std::string& reply);

// A frequency reply ("145.500000") in Hz; nothing when it holds no digit, is negative or
// is beyond any receiver's reach.
std::optional<long long> HzFromFrequencyText(const std::string& text);

}  // namespace rx
