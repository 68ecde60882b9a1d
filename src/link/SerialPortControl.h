// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window's serial port, wherever it leads: opened without waiting, it tells through its
// callbacks how the open went and when its device goes away.
#include "LineSettings.h"
#include "PortAddress.h"
#include "PortIO.h"

#include <functional>
#include <string>

class SerialPortControl : public PortIO {
public:
    // Starts opening `address` with `line`, closing whatever was open or opening first.
    // Exactly one of onOpened and onFailed follows, unless close() or another open() comes
    // first; a port that opens at once tells before open() returns.
    virtual void open(const PortAddress& address, const LineSettings& line) = 0;
    // Opens again after the device vanished, and only the device that vanished: a port
    // that can tell devices apart (a USB serial adapter by its identity) opens no other
    // that now holds the name, and tells which in onNotice. Default: open().
    virtual void reopenVanished(const PortAddress& address, const LineSettings& line) { open(address, line); }
    // Closes the port, or gives up an open still under way: neither callback comes for it.
    virtual void close() = 0;
    // An open was started and has not told yet (a network port while it connects).
    virtual bool opening() const { return false; }
    // The port last given to open().
    virtual PortAddress address() const = 0;
    virtual void setDTREnable(bool on) = 0;
    virtual void setRTSEnable(bool on) = 0;
    // Why the last open failed, the line onFailed told; empty when not known.
    virtual std::string openFailure() const { return {}; }
    // Where the open port leads, "…/COM3 → /dev/pts/4" or "/dev/ttyUSB2"; empty when
    // not known.
    virtual std::string openedDevice() const { return {}; }
    // Whether the port leads over the network: a connection there can die without a word,
    // and a receiver that stays silent is taken as a lost connection.
    virtual bool leadsOverNetwork() const { return false; }

    // The open started last stands.
    std::function<void()> onOpened;
    // The open started last failed: why, one English line for the user (may be empty).
    std::function<void(const std::string& reason)> onFailed;
    // The device went away while open (cable pulled, pty hung up). The port has
    // already closed itself when this runs.
    std::function<void()> onVanished;
    // What the user should know of the port besides an open that fails, one English line
    // (a server that speaks Telnet on a raw port; another device holding a vanished
    // port's name); an empty line when it holds no more.
    std::function<void(const std::string& line)> onNotice;

protected:
    void tellOpened()
    {
        if (onOpened)
            onOpened();
    }
    void tellFailed(const std::string& reason)
    {
        if (onFailed)
            onFailed(reason);
    }
};
