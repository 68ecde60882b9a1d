// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Seconds from std::chrono::steady_clock: never jumps back, not at midnight either.
#include "PortIO.h"

#include <chrono>

class SteadyClock : public Clock {
public:
    double now() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};
