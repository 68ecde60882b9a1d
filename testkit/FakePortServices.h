// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link's services for a window or driver under test: each port it makes is a fresh
// FakeSerialPort, handed to the test as it is made; the clock is the test's, a port opens
// again with no pause, and messages go nowhere until the test says.
#include "FakePort.h"
#include "LinkDriver.h"

#include <functional>
#include <memory>
#include <utility>

inline LinkServices FakePortServices(std::function<void(FakeSerialPort&)> made, std::shared_ptr<Clock> clock)
{
    LinkServices s;
    s.makePort = [made = std::move(made)] {
        auto p = std::make_unique<FakeSerialPort>();
        if (made)
            made(*p);
        return p;
    };
    s.notify = [](LinkMessage) {};
    s.clock = std::move(clock);
    s.settleMs = 0;
    return s;
}

// The usual case: `port` is the newest port made.
inline LinkServices FakePortServices(FakeSerialPort*& port, std::shared_ptr<Clock> clock)
{
    return FakePortServices([&port](FakeSerialPort& p) { port = &p; }, std::move(clock));
}
