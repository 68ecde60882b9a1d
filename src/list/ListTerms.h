// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A list row in the receiver's terms: what recalling it onto a side sends, what is left
// out and why. Plain C++: the file layer's ListMode and ListSquelch on one side, the
// receiver API on the other.
#include "FrequencyList.h"
#include "Receiver.h"
#include "ReceiverTerms.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::optional<Mode> ReceiverModeOf(ListMode mode);
ListMode ListModeOf(Mode mode);

// Positions in the receiver's tone list ("88.5" is 8) and DCS list ("023" is 0); nothing
// for a value the receiver does not have.
std::optional<int> TonePosition(std::string_view hz);
std::optional<int> DcsPosition(std::string_view code);

// Why the side cannot be tuned to the text: the typed-frequency rule, then the range;
// empty when it can.
std::string ListFrequencyProblem(const std::string& mhz);

struct ListRecall {
    std::string refused;  // why the frequency is not sent; then nothing is
    std::string mhz;      // what the tuning is typed as
    std::optional<Mode> mode;
    std::optional<SquelchType> squelchType;
    std::optional<int> tone;  // positions
    std::optional<int> dcs;
    std::vector<std::string> skipped;  // what of the row is left out, with the reason

    // The refusal or what was skipped, for the row's mark; empty when all goes.
    std::string note() const;
};

ListRecall PlanRecall(const FrequencyRow& row, Side side);

// The operations the tables window uses for the same changes: the tuning, the mode, the
// squelch type and its tone or code. Nothing for a refused plan.
void SendRecall(Receiver& receiver, Side side, const ListRecall& plan);
