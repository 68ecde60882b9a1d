// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What tells one USB serial adapter from another that gets the same name after a pull:
// its vendor, product and serial number, as the kernel shows them under /sys.
#include <optional>
#include <string>

struct UsbIdentity {
    std::string vendor;   // idVendor, "0403"
    std::string product;  // idProduct, "6001"
    std::string serial;   // empty when the adapter has none
    // For the user only: drivers and kernels word these differently.
    std::string manufacturer;
    std::string name;

    bool sameDevice(const UsbIdentity& other) const
    {
        return vendor == other.vendor && product == other.product && serial == other.serial;
    }
    // "0403:6001 FTDI FT232R USB UART, serial A50285BI"
    std::string describe() const;
};

inline constexpr const char* kSysfsRoot = "/sys";

// The USB device behind a tty device (its resolved path, "/dev/ttyUSB0"), read below
// sysfsRoot; nothing for a tty that is no USB device (a pseudo-terminal, a built-in
// port) and where the system has no sysfs.
std::optional<UsbIdentity> ReadUsbIdentity(const std::string& devicePath, const std::string& sysfsRoot = kSysfsRoot);
