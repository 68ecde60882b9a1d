// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial control's operations that a panel window uses: open that can fail, close,
// port number, line settings, DTR/RTS, and the reading and writing of PortIO.
#include "PortIO.h"

#include <functional>
#include <string>

class SerialPortControl : public PortIO {
public:
    virtual void setCommPort(int number) = 0;  // CommPort
    virtual int commPort() const = 0;
    virtual bool setSettings(const std::string& text) = 0;  // "57600,N,8,1"; false if unreadable
    virtual void setInputLen(int length) = 0;               // 0: read everything waiting
    virtual void setDTREnable(bool on) = 0;
    virtual void setRTSEnable(bool on) = 0;
    virtual bool open() = 0;   // PortOpen = true; false on failure
    virtual void close() = 0;  // PortOpen = false
    // Why the last open() failed, one English line for the user; empty when not known.
    virtual std::string openFailure() const { return {}; }
    // Where the open port leads, "…/COM3 → /dev/pts/4" or "/dev/ttyUSB2"; empty when
    // not known.
    virtual std::string openedDevice() const { return {}; }
    // Gives up an open() that is still under way further down the stack (a network port
    // running events while it connects): that open() fails. Nothing for a port that
    // opens at once.
    virtual void cancelOpen() {}
    // Whether the port leads over the network: a connection there can die without a word,
    // and a receiver that stays silent is taken as a lost connection.
    virtual bool leadsOverNetwork() const { return false; }

    // Opens again after the device vanished, and only the device that vanished: a port
    // that can tell devices apart (a USB serial adapter by its identity) opens no other
    // that now holds the name, and tells which in onNotice. Default: open().
    virtual bool reopenVanished() { return open(); }

    // The device went away while open (cable pulled, pty hung up). The port has
    // already closed itself when this runs.
    std::function<void()> onVanished;
    // What the user should know of the port besides an open that fails, one English line
    // (a server that speaks Telnet on a raw port; another device holding a vanished
    // port's name); an empty line when it holds no more.
    std::function<void(const std::string& line)> onNotice;
};
