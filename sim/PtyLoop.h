// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's one thread: a poll() loop over the pty master and a self-pipe for
// signals. Every wait is a poll() time-out computed from what is due next (a delayed
// answer, a noise burst, the hang-up), so an idle simulator sleeps in poll() with no
// time-out at all.
#include "FaultInjection.h"
#include "PtyEndpoint.h"
#include "ReceiverModel.h"
#include "SimLog.h"
#include "SimOptions.h"

#include <deque>
#include <optional>
#include <string>

// SIGINT, SIGTERM and SIGHUP end the loop; SIGPIPE is ignored. False if that failed.
bool InstallSignalHandlers();
// For other loops: the pipe a caught signal writes to, and whether one came.
int SignalPipeFd();
bool SignalCaught();

class PtyLoop {
public:
    PtyLoop(const SimOptions& opt, PtyEndpoint& pty, unsigned long seed);
    // Runs until a signal, the hang-up (unless --stay) or an error; returns the exit status.
    int run();

private:
    struct Scheduled {
        SimClock::time_point due;
        std::string bytes;
    };

    void sendDueAnswers(SimClock::time_point now);
    void injectNoise(SimClock::time_point now, bool panelActive);
    bool writeOut(SimClock::time_point now);
    bool hangUpWhenRead(SimClock::time_point now);
    int pollTimeout(SimClock::time_point now, bool panelActive) const;
    bool readCommands(bool panelActive);
    void readDialInput();
    void queueOut(const std::string& bytes);
    StampClock stampClock() const;
    std::string stamp(SimClock::time_point at) const;

    const SimOptions& opt_;
    PtyEndpoint& pty_;
    ReceiverModel model_;
    Noise noise_;
    std::deque<Scheduled> scheduled_;  // answers waiting for their delay
    std::string outq_;                 // bytes waiting for room in the pty
    std::optional<SimClock::time_point> lastLineAt_;
    std::optional<SimClock::time_point> lastWriteAt_;
    bool hangupPending_ = false;
    std::optional<SimClock::time_point> hangupSince_;
    bool hungUp_ = false;
    bool dialOpen_ = false;  // standard input still gives turns of the dial
    std::string dialLine_;   // the part of a dial line read so far
};
