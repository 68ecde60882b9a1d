// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Requests for a caller that hands the link their lines at its own pace (the network
// clients, whose lines take turns with the polls) and pairs each reply with its request.
// The lines are the receiver API's: the caller only hands them on and compares them.
#include "ReceiverReply.h"
#include "ReceiverTerms.h"

#include <optional>
#include <string>
#include <vector>

struct PacedRequest {
    std::string line;                    // the line whose reply answers the request
    std::vector<std::string> readBacks;  // lines for the windows, sent after it
    std::string outdates;                // a setting: the query whose earlier replies it outdates
};

PacedRequest PacedQuery(Side side, rx::Query fact);
// As a typed frequency, but without the mode read-back: a client that tunes reads the
// mode itself when it needs it, and every read-back holds the link a poll step longer.
// Nothing for a frequency the tuning field cannot carry.
std::optional<PacedRequest> PacedTuning(Side side, long long hz, bool frequencyPolled);
// The mode query after it lets the windows show the new mode.
PacedRequest PacedModeSetting(Side side, Mode mode);
// Read back, as the mode.
PacedRequest PacedLevelSetting(Side side, Level level, int value);
