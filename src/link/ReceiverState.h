// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the receiver's replies told of its two sides, and what one reply brought: a value
// read into the state, or a refusal in the user's words.
#include "ReceiverReply.h"
#include "ReceiverTerms.h"

#include <array>
#include <optional>
#include <string>

// What a query reads; the same facts that a refusal can mark.
using Fact = rx::Query;
inline constexpr int kFactCount = static_cast<int>(rx::kQueries.size());

struct SideState {
    // The last frequency reply as it came (a window shows it so), and what it reads in Hz.
    std::string frequencyText;
    std::optional<long long> frequencyHz;
    std::optional<int> volume;
    std::optional<int> squelch;
    std::optional<Mode> mode;
    // Positions in the tone, DCS and train lists, -1 for none.
    std::optional<int> tone;
    std::optional<int> dcs;
    std::optional<int> train;
    std::optional<SquelchType> squelchType;
    // The receiver said "NG" to the last query or setting of the fact.
    std::array<bool, kFactCount> refused{};

    bool isRefused(Fact fact) const { return refused[static_cast<std::size_t>(fact)]; }
};

struct ReceiverState {
    std::array<SideState, 2> sides;

    SideState& side(Side s) { return sides[static_cast<std::size_t>(SideIndex(s))]; }
    const SideState& side(Side s) const { return sides[static_cast<std::size_t>(SideIndex(s))]; }
};

// What the receiver turned down.
struct Refusal {
    std::string words;  // in the user's words: "MAIN volume 15", "key ENT"
    // A query: the receiver would not tell a value.
    std::optional<Fact> query;
    // A setting of a side's fact (the query of the same fact reads it back).
    std::optional<Fact> setting;
    std::optional<Side> side;
    // A tuning: the frequency it asked for, when its field reads as one.
    std::optional<long long> tunedHz;
};

// What one reply brought.
struct ReplyNews {
    // A query's reply: the fact of which side it told. Set even when the reply held no
    // value of its kind (valueRead false); the frequency's text is taken as it came.
    std::optional<Fact> fact;
    Side side = Side::Main;
    bool valueRead = false;
    std::optional<Refusal> refusal;
};

// Reads the reply to command into the state, refused marks included, and says what it
// brought.
ReplyNews ReadNews(ReceiverState& state, const std::string& command, const std::string& line);
