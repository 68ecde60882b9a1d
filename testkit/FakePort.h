// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A serial port and a clock under the test's hand: what the program writes is recorded,
// what the receiver "sends" is pushed in, and time moves only when told.
#include "SerialPortControl.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class FakeClock : public Clock {
public:
    double t = 1000.0;
    double now() override { return t; }
    void advance(double seconds) { t += seconds; }
};

class FakeSerialPort : public SerialPortControl {
public:
    // What the test controls
    bool openFails = false;
    std::string failure;                     // what openFailure() says
    std::string device;                      // what openedDevice() says
    std::string incoming;                    // waiting to be read
    bool network = false;                    // what leadsOverNetwork() says
    bool slowOpen = false;                   // an open tells nothing until finishOpen()
    std::string written;                     // everything written, in order
    std::vector<std::string> lines() const;  // written split at CR

    // What the program set
    bool opened = false;
    int number = 0;
    std::optional<LineSettings> line;
    bool dtr = false, rts = false;
    int openCount = 0, closeCount = 0;

    void push(const std::string& bytes) { incoming += bytes; }
    // Answer like a receiver: the echo, then the reply, CR LF each.
    void answer(const std::string& command, const std::string& reply) { push(command + "\r\n" + reply + "\r\n"); }
    // The device goes away under the program's feet.
    void vanish()
    {
        opened = false;
        if (onVanished)
            onVanished();
    }

    bool isOpen() const override { return opened; }
    int bytesWaiting() override { return static_cast<int>(incoming.size()); }
    std::string readAll() override
    {
        std::string out;
        out.swap(incoming);
        return out;
    }
    void write(const std::string& bytes) override { written += bytes; }
    PortAddress address() const override { return {number}; }
    void setDTREnable(bool on) override { dtr = on; }
    void setRTSEnable(bool on) override { rts = on; }
    void open(const PortAddress& address, const LineSettings& settings) override
    {
        ++openCount;
        number = address.number;
        line = settings;
        opening_ = true;
        if (!slowOpen)
            finishOpen();
    }
    // A slow open tells how it went: as openFails says.
    void finishOpen()
    {
        if (!opening_)
            return;
        opening_ = false;
        opened = !openFails;
        if (opened && onOpened)
            onOpened();
        else if (!opened && onFailed)
            onFailed(failure);
    }
    bool opening() const override { return opening_; }
    // Another device holds the name of the port that vanished: reopening the vanished
    // device fails, and the port tells this line.
    std::string otherDevice;
    int reopenCount = 0;
    void reopenVanished(const PortAddress& address, const LineSettings& settings) override
    {
        ++reopenCount;
        if (onNotice)
            onNotice(otherDevice);
        if (otherDevice.empty()) {
            open(address, settings);
        } else if (onFailed) {
            onFailed(otherDevice);
        }
    }
    std::string openFailure() const override { return failure; }
    std::string openedDevice() const override { return device; }
    bool leadsOverNetwork() const override { return network; }
    void close() override
    {
        ++closeCount;
        opened = false;
        opening_ = false;
    }

private:
    bool opening_ = false;
};

inline std::vector<std::string> FakeSerialPort::lines() const
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : written) {
        if (c == '\r') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    return out;
}
