// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial control on Windows: port n is \\.\COMn, driven by the plain Win32
// communications calls. Nothing waits: a read takes what has arrived and the link's tick
// polls again, so no overlapped I/O and no thread.
#include "LineSettings.h"
#include "SerialPortControl.h"

#include <functional>
#include <string>
#include <vector>

// What port n opens: "\\.\COMn" (the only form COM10 and up open by); empty for n < 1.
std::string ComDevicePath(int n);

// The line for a failed open of port n with a system error code: "COM3 (\\.\COM3): not
// found; is the cable plugged in?", "…: access denied; is it in use by another program?",
// or the system's own message.
std::string ComOpenFailureLine(int n, unsigned long error);

struct ComPortEntry {
    int number = 0;      // n of COMn
    std::string name;    // "COM3"
    std::string device;  // the driver's device, "\Device\Serial0" or "\Device\VCP0"
};

// The COM ports the system has now (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM), by number.
std::vector<ComPortEntry> ListComPorts();

class Win32SerialPort : public SerialPortControl {
public:
    // A device that goes away is noticed inside a read or write, which the link calls from
    // its own tick. post runs onVanished later (a window gives its event loop's queue, tied
    // to an object that dies with the port); by default it runs at once.
    using Post = std::function<void(std::function<void()>)>;
    explicit Win32SerialPort(Post post = {});
    ~Win32SerialPort() override;
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    // One read takes at most this much: a device that sends faster than it is read leaves
    // the rest in the system's queue for the next tick instead of holding this one.
    static constexpr size_t kReadAtMost = 64 * 1024;

    bool isOpen() const override { return handle_ != nullptr; }
    int bytesWaiting() override;
    std::string readAll() override;
    void write(const std::string& bytes) override;

    // Opens at once: onOpened or onFailed comes before it returns.
    void open(const PortAddress& address, const LineSettings& line) override;
    void close() override;
    PortAddress address() const override { return address_; }
    // A refusal of the modem lines (a pseudo-terminal under Wine) leaves the port usable.
    void setDTREnable(bool on) override;
    void setRTSEnable(bool on) override;
    // ComOpenFailureLine of the last open
    std::string openFailure() const override { return failure_; }
    std::string openedDevice() const override { return opened_; }

private:
    bool openDevice();
    bool readWaiting(size_t limit);
    void vanish();

    Post post_;
    void* handle_ = nullptr;  // a HANDLE; null when closed
    PortAddress address_;
    LineSettings line_ = kReceiverLine;
    bool dtr_ = false;
    bool rts_ = false;
    // Bytes read ahead while looking for what is waiting.
    std::string pending_;
    // Counts opens, so that a late vanish never closes a later open.
    unsigned generation_ = 0;
    std::string failure_;
    std::string opened_;
};
