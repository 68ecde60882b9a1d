// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a network client may ask of the receiver. Each call answers through its callback
// exactly once, at once or later; the side is 0 for MAIN, 1 for SUB.
#include "ReceiverTerms.h"

#include <functional>

enum class RigOutcome {
    Ok,
    Refused,   // the receiver answered NG
    TimedOut,  // the link gave up waiting for the reply
};

// The receiver's own modes and bars, as the protocol names them.
using RigMode = Mode;
using RigLevel = Level;

class RigBackend {
public:
    using Done = std::function<void(RigOutcome)>;
    using FrequencyDone = std::function<void(RigOutcome, long long hz)>;
    using ModeDone = std::function<void(RigOutcome, RigMode)>;
    // The level as 0.0-1.0 over the bar's range.
    using LevelDone = std::function<void(RigOutcome, double fraction)>;

    virtual ~RigBackend() = default;

    virtual void getFrequency(int side, FrequencyDone done) = 0;
    virtual void setFrequency(int side, long long hz, Done done) = 0;
    virtual void getMode(int side, ModeDone done) = 0;
    virtual void setMode(int side, RigMode mode, Done done) = 0;
    virtual void getLevel(int side, RigLevel level, LevelDone done) = 0;
    virtual void setLevel(int side, RigLevel level, double fraction, Done done) = 0;
    // Whether a receiver can be reached now: a port is open to it and it answers.
    virtual bool powered() const = 0;
};
