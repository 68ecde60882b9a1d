// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver as the windows see it: operations in its own terms, each queued on the
// window's link as the lines the receiver needs, with the read-backs that show the result;
// and one ReceiverState, kept from every reply and told to whoever observes it. This is
// the only way from a front-end to the wire: no window spells or reads a command line.
#include "ReceiverState.h"
#include "ReceiverTerms.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class LinkEngine;

class Receiver {
public:
    explicit Receiver(LinkEngine& engine);
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    // Whether a tuning reads the new frequency back: only needed while no poll reads it.
    // Default: never.
    std::function<bool()> tuningReadsFrequencyBack = [] { return false; };

    // A frequency typed in MHz that TypedFrequencyProblem passes: its digits go into the
    // tuning field as typed. Then the mode is read back (a tuning may change it), and the
    // frequency when tuningReadsFrequencyBack says so.
    void tuneTyped(Side side, const std::string& typedMHz);
    // The same by Hz, for steps: a tuning by Hz of the side that waits to be sent is
    // overtaken by the newer one, so a fast spin sends one line, for where it stops.
    // False, and nothing queued, for a frequency the tuning field cannot carry.
    bool tune(Side side, long long hz);
    // A tuning by Hz of the side still waits to be sent.
    bool tuningWaits(Side side) const;

    void setVolume(Side side, int volume);    // 0..30
    void setSquelch(Side side, int squelch);  // 0..9
    void setLevel(Side side, Level level, int value);
    void setMode(Side side, Mode mode);
    // Tones, DCS codes and train tones by list position; each is read back.
    void setTone(Side side, int position);
    void setDcs(Side side, int position);
    void setTrain(Side side, int position);
    void setSquelchType(Side side, SquelchType type);
    void setOutput(Output output);
    void press(Key key);
    void turn(Knob knob, Ring ring, Direction direction);

    const ReceiverState& state() const { return state_; }
    // Told after each reply has been read into the state. Observers live as long as the
    // receiver or are forgotten by the number observe gave.
    using Observer = std::function<void(const ReplyNews& news)>;
    int observe(Observer observer);
    void forget(int id);

    // Every reply the link paired with its command; the link's owner hands each in.
    void takeReply(const std::string& command, const std::string& line);
    // The link was reset: what the state held is no longer known.
    void forgetState();

private:
    void queue(const std::string& line);

    LinkEngine& engine_;
    ReceiverState state_;
    std::array<std::string, 2> lastTuning_;  // the last tuning line by Hz of each side
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserverId_ = 1;
};
