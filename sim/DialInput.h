// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns of the receiver's own dial, typed on the simulator's standard input: what a
// listener does at the receiver itself, which the panel learns only by reading it.
#include "ReceiverModel.h"

#include <string>

// One input line, "MAIN 1240000000" or "SUB 433000000" (Hz), puts that side on the
// frequency. Returns what to log ("MAIN 1240.000000"), or why the line was not taken
// ("not understood: ...", "out of range: ...").
struct DialResult {
    bool taken = false;
    std::string words;
};
DialResult ApplyDialLine(ReceiverModel& model, const std::string& line);
