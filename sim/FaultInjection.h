// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The faults the simulator adds on top of the receiver model's own (--ng, --no-echo,
// --no-reply, --cr-only): random noise between its lines and a hang-up after N commands.
#include <chrono>
#include <optional>
#include <random>
#include <string>

using SimClock = std::chrono::steady_clock;

// Random bytes at about a given rate: gaps drawn from an exponential distribution,
// bursts of printable and non-printable bytes with now and then a CR or LF.
class Noise {
public:
    Noise(double rate, unsigned long seed);
    bool on() const { return rate_ > 0; }
    SimClock::time_point next() const { return next_; }
    void schedule(SimClock::time_point now);
    std::string burst();

private:
    double rate_;
    double mean_;
    std::mt19937_64 rng_;
    SimClock::time_point next_{};
};

// The part of in that holds no more than room command lines (each with the LF right
// after its CR); what follows is never answered. room <= 0 keeps nothing.
std::string FirstCommands(const std::string& in, long room);

// The hang-up may come once the last answer is out and read by the panel, or once the
// grace time since it fell due has passed.
constexpr auto kHangupGrace = std::chrono::seconds(1);
constexpr auto kHangupSettle = std::chrono::milliseconds(50);  // shortest wait after the last write
bool HangupReady(SimClock::duration sinceDue, bool outputEmpty, std::optional<SimClock::duration> sinceLastWrite,
                 long unreadByPanel);
