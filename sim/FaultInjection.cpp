// SPDX-License-Identifier: GPL-3.0-or-later
#include "FaultInjection.h"

#include <algorithm>

Noise::Noise(double rate, unsigned long seed) : rate_(rate), rng_(seed)
{
    // Mean gap in seconds: 10 bytes/s gives 0.1. Above 50 bytes/s it stays at 0.02 and the bursts
    // grow instead. A zero rate gets 1.0, so schedule() never divides by zero.
    mean_ = std::max(0.02, rate > 0 ? 1.0 / rate : 1.0);
}

void Noise::schedule(SimClock::time_point now)
{
    std::exponential_distribution<double> gap(1.0 / mean_);
    next_ = now + std::chrono::duration_cast<SimClock::duration>(std::chrono::duration<double>(gap(rng_)));
}

std::string Noise::burst()
{
    // mean burst length rate * mean gap (1 for rates up to 50 bytes/s)
    int mean = std::max(1, static_cast<int>(rate_ * mean_ + 0.5));
    // The average of 1 to 2 * mean - 1 is mean: at 200 bytes/s mean is 4 and lengths run from 1 to
    // 7.
    std::uniform_int_distribution<int> len(1, 2 * mean - 1);
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<int> printable(0x20, 0x7e);
    std::uniform_int_distribution<int> any(0, 255);
    std::string b;
    for (int n = len(rng_); n > 0; --n) {
        int k = kind(rng_);
        if (k < 5)
            b += '\r';
        else if (k < 10)
            b += '\n';
        else if (k < 70)
            b += static_cast<char>(printable(rng_));
        else {
            int c;
            do
                c = any(rng_);
            while (c == '\r' || c == '\n' || (c >= 0x20 && c <= 0x7e));
            b += static_cast<char>(c);
        }
    }
    return b;
}

std::string FirstCommands(const std::string& in, long room)
{
    size_t end = room > 0 ? in.size() : 0;
    // With room 2, "A\rB\rC\r" is cut to "A\rB\r". With fewer CRs than room, all of in is kept, an
    // unfinished last line included.
    for (size_t i = 0; room > 0 && i < in.size(); ++i) {
        if (in[i] == '\r' && --room == 0) {
            end = i + 1;
            if (end < in.size() && in[end] == '\n')
                ++end;
        }
    }
    return in.substr(0, end);
}

bool HangupReady(SimClock::duration sinceDue, bool outputEmpty, std::optional<SimClock::duration> sinceLastWrite,
                 long unreadByPanel)
{
    // No write so far counts as settled, and a negative unread count as read.
    const bool settled = outputEmpty && (!sinceLastWrite || *sinceLastWrite >= kHangupSettle);
    return (settled && unreadByPanel <= 0) || sinceDue >= kHangupGrace;
}
