// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the link needs of a serial port and a clock; tests give fakes.
#include <string>

class PortIO {
public:
    virtual ~PortIO() = default;
    virtual bool isOpen() const = 0;
    virtual int bytesWaiting() = 0;                    // InBufferCount
    virtual std::string readAll() = 0;                 // Input: everything waiting
    virtual void write(const std::string& bytes) = 0;  // Output: unchanged
};

// Seconds from a clock that only moves forward.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() = 0;
};
