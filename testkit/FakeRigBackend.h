// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A receiver behind the network server for tests: two sides holding their values, each
// call answered at once, or held until released, or refused, or timed out, as set.
#include "RigBackend.h"
#include "RigValues.h"

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// Each request is noted in calls at once, then hands its work to answer() as a closure that takes
// the outcome. Sides are read and changed only inside that closure, so a held set changes nothing
// until it is released, and a held get reports the value at release, not at the request. The side
// number indexes the array unchecked and must be 0 or 1.
class FakeRigBackend : public RigBackend {
public:
    enum class Reply { AtOnce, Held, Refuse, TimeOut };

    struct Side {
        long long hz;
        RigMode mode;
        int volume;  // bar values, as the receiver keeps them
        int squelch;
    };

    // Looked at when a request arrives; calls already held still end in Ok if this is changed
    // afterwards.
    Reply reply = Reply::AtOnce;
    bool power = true;  // a port is open to the receiver
    std::array<Side, 2> sides{{{145'500'000, RigMode::FM, 10, 2}, {433'000'000, RigMode::AM, 5, 0}}};
    std::vector<std::string> calls;  // "setFrequency 1 430500000", ...

    std::size_t heldCount() const { return held_.size(); }
    // Answers the oldest held call; false when none is held.
    bool releaseOne()
    {
        if (held_.empty())
            return false;
        // The call leaves the queue before it runs, because its callback may make a new request
        // and so add to held_.
        auto f = std::move(held_.front());
        held_.pop_front();
        f();
        return true;
    }
    void releaseAll()
    {
        // Calls that a callback queues meanwhile are released as well, so a callback that asks
        // again each time, with reply still Held, would keep this loop from ending.
        while (releaseOne()) {
        }
    }

    void getFrequency(int side, FrequencyDone done) override
    {
        note("getFrequency", side);
        // The value is passed along with a refusal or a time-out too; the outcome tells whether it
        // counts.
        answer([this, side, done](RigOutcome o) { done(o, sides[side].hz); });
    }
    void setFrequency(int side, long long hz, Done done) override
    {
        note("setFrequency", side, std::to_string(hz));
        answer([this, side, hz, done](RigOutcome o) {
            // A refused or timed-out set leaves the side as it was, and the callback still runs.
            if (o == RigOutcome::Ok)
                sides[side].hz = hz;
            done(o);
        });
    }
    void getMode(int side, ModeDone done) override
    {
        note("getMode", side);
        answer([this, side, done](RigOutcome o) { done(o, sides[side].mode); });
    }
    void setMode(int side, RigMode mode, Done done) override
    {
        note("setMode", side, RigModeName(mode));
        answer([this, side, mode, done](RigOutcome o) {
            if (o == RigOutcome::Ok)
                sides[side].mode = mode;
            done(o);
        });
    }
    void getLevel(int side, RigLevel level, LevelDone done) override
    {
        note(level == RigLevel::Volume ? "getVolume" : "getSquelch", side);
        answer([this, side, level, done](RigOutcome o) {
            done(o, BarFraction(level == RigLevel::Volume ? sides[side].volume : sides[side].squelch, BarMax(level)));
        });
    }
    void setLevel(int side, RigLevel level, double fraction, Done done) override
    {
        // std::to_string writes six decimals, so a half volume on side 0 is noted as "setVolume 0
        // 0.500000".
        note(level == RigLevel::Volume ? "setVolume" : "setSquelch", side, std::to_string(fraction));
        answer([this, side, level, fraction, done](RigOutcome o) {
            // The fraction is stored as a whole bar value, so getLevel may give back a slightly
            // different fraction than was set.
            if (o == RigOutcome::Ok)
                (level == RigLevel::Volume ? sides[side].volume : sides[side].squelch) =
                    BarValue(fraction, BarMax(level));
            done(o);
        });
    }

    bool powered() const override { return power; }

private:
    void note(const char* what, int side, const std::string& arg = {})
    {
        // Without an argument no space trails: "getMode 0", against "setFrequency 1 430500000".
        calls.push_back(std::string(what) + " " + std::to_string(side) + (arg.empty() ? "" : " " + arg));
    }
    void answer(std::function<void(RigOutcome)> f)
    {
        // Except when held, the callback runs before the request returns, so the caller must be
        // ready for its answer inside its own call.
        switch (reply) {
        case Reply::AtOnce:
            return f(RigOutcome::Ok);
        case Reply::Held:
            held_.push_back([f] { f(RigOutcome::Ok); });
            return;
        case Reply::Refuse:
            return f(RigOutcome::Refused);
        case Reply::TimeOut:
            return f(RigOutcome::TimedOut);
        }
    }

    std::deque<std::function<void()>> held_;
};
