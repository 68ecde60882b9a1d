// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Requests for a caller that hands the link their lines at its own pace (the network
// clients, whose lines take turns with the polls) and pairs each reply with its request.
// The lines are the receiver API's: the caller only hands them on; it knows a request and
// the line the link hands back with a reply by what they are about.
#include "ReceiverReply.h"
#include "ReceiverTerms.h"

#include <optional>
#include <string>
#include <vector>

// What a request is about: a side's fact, read (a query) or set (a setting). A setting
// outdates what the replies before it told of its fact.
struct RequestSubject {
    Side side = Side::Main;
    rx::Query fact = rx::Query::Frequency;
    bool setting = false;

    bool operator==(const RequestSubject&) const = default;
};

struct PacedRequest {
    std::string line;                    // the line whose reply answers the request
    std::vector<std::string> readBacks;  // lines for the windows, sent after it
    RequestSubject subject;
};

// What a line that the link hands back, with its reply or given up, is about; nothing for
// keys, knobs and outputs.
std::optional<RequestSubject> SubjectOf(const std::string& command);

PacedRequest PacedQuery(Side side, rx::Query fact);
// As a typed frequency, but without the mode read-back: a client that tunes reads the
// mode itself when it needs it, and every read-back holds the link a poll step longer.
// Nothing for a frequency the tuning field cannot carry.
std::optional<PacedRequest> PacedTuning(Side side, long long hz, bool frequencyPolled);
// The mode query after it lets the windows show the new mode.
PacedRequest PacedModeSetting(Side side, Mode mode);
// Read back, as the mode.
PacedRequest PacedLevelSetting(Side side, Level level, int value);
