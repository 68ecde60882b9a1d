// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What makes one window's link different from the other's, as data: the tick period and
// the poll cycle (its commands, where it loops back, where the full read of the receiver
// ends). The engine runs any profile the same way.
#include <string>
#include <vector>

struct PollStep {
    std::string command;
    bool frequency = false;  // sent only while frequency polling is on
};

struct LinkProfile {
    int tickPeriodMs = 200;       // of the link tick
    int firstStep = 0;            // number of the cycle's first step (pollStep counts from it)
    std::vector<PollStep> cycle;  // the steps in order
    int loopStep = 0;             // the step after the last one
    int fullReadStep = -1000;     // reaching it ends the full read (none when outside the cycle)
    // With frequency polling off: stand still on a frequency step (true) or pass over it.
    bool waitOnSuspendedStep = false;

    int lastStep() const { return firstStep + static_cast<int>(cycle.size()) - 1; }
    const PollStep* step(int number) const;

    // The front panel window: both frequencies, over and over, 200 ms ticks.
    static LinkProfile FrontPanel();
    // The tables window: one full read of both sides, then both frequencies, 50 ms ticks.
    static LinkProfile Tables();
};

inline constexpr int kPollPeriodMs = 500;  // of the poll timer, both windows
