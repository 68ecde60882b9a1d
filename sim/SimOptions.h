// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's command line.
#include "ReceiverModel.h"

#include <optional>
#include <string>

struct SimOptions {
    int port = 1;
    std::string dir;  // empty: the panel's settings folder
    bool quiet = false;
    bool monoStamps = false;  // time stamps in CLOCK_MONOTONIC seconds instead of the wall clock
    SimFaults faults;
    int delayMs = 0;
    double noiseRate = 0;
    long hangupAfter = 0;  // 0: never
    bool stay = false;
    std::optional<unsigned long> seed;
    int tcpPort = 0;  // 0: a pseudo-terminal
    bool rfc2217 = false;
    std::string bindAddress;  // empty: loopback
    bool dialStdin = false;   // standard input's lines turn the receiver's own dial
};

// Reads argv into opt. Returns nothing to go on, otherwise the exit status: 0 after
// --help or --version (printed to stdout), 2 after a bad option (reported on stderr).
std::optional<int> ParseSimOptions(int argc, char** argv, SimOptions& opt);
