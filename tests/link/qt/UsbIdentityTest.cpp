// SPDX-License-Identifier: GPL-3.0-or-later
// A USB serial adapter's identity read from a sysfs tree of the test's own: the adapter's
// vendor, product and serial sit some levels above where class/tty/<name>/device leads.
#include "UsbIdentity.h"
#include "FakeSysfs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const QString kHub = QStringLiteral("pci0000:00/0000:00:14.0/usb1");

TEST(UsbIdentityTest, ReadsTheAdapterAboveTheTtyAndNothingForOtherTtys)
{
    FakeSysfs sysfs;
    // The root hub has an identity too: climbing too far would take it for the adapter.
    sysfs.device(kHub, {"idVendor=1d6b", "idProduct=0002", "serial=0000:00:14.0"});
    sysfs.device(
        kHub + "/1-2",
        {"idVendor=0403", "idProduct=6001", "serial=A50285BI", "manufacturer=FTDI", "product=FT232R USB UART"});
    sysfs.device(kHub + "/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0");
    sysfs.tty("ttyUSB0", kHub + "/1-2/1-2:1.0/ttyUSB0");
    sysfs.device(kHub + "/1-3", {"idVendor=2341", "idProduct=0043"});  // no serial number
    sysfs.device(kHub + "/1-3/1-3:1.0/tty/ttyACM0");
    sysfs.tty("ttyACM0", kHub + "/1-3/1-3:1.0");
    sysfs.device(kHub + "/1-9/1-9:1.0/ttyUSB9");  // an adapter whose identity is not known
    sysfs.tty("ttyUSB9", kHub + "/1-9/1-9:1.0/ttyUSB9");
    sysfs.device("platform/serial8250/tty/ttyS0");
    sysfs.tty("ttyS0", "platform/serial8250");

    const struct {
        const char* device;
        std::optional<std::string> identity;
    } cases[] = {
        {"/dev/ttyUSB0", "0403:6001 FTDI FT232R USB UART, serial A50285BI"},
        {"/dev/ttyACM0", "2341:0043"},
        {"/dev/ttyUSB9", std::nullopt},  // not the hub's
        {"/dev/ttyS0", std::nullopt},    // built in
        {"/dev/pts/4", std::nullopt},    // no class/tty entry
        {"/dev/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto identity = ReadUsbIdentity(c.device, sysfs.root());
        EXPECT_EQ(identity ? std::optional(identity->describe()) : std::nullopt, c.identity) << c.device;
    }
    EXPECT_FALSE(ReadUsbIdentity("/dev/ttyUSB0", sysfs.root() + "/none")) << "no sysfs";
}

TEST(UsbIdentityTest, OnlyVendorProductAndSerialTellDevicesApart)
{
    const UsbIdentity a{"0403", "6001", "A5", "FTDI", "FT232R USB UART"};
    const UsbIdentity cases[] = {
        {"0403", "6001", "A5", "", ""},  // the same adapter, its texts not read
        {"0403", "6001", "B7", "FTDI", "FT232R USB UART"},
        {"0403", "6015", "A5", "FTDI", "FT232R USB UART"},
        {"10c4", "6001", "A5", "FTDI", "FT232R USB UART"},
        {"0403", "6001", "", "FTDI", "FT232R USB UART"},
    };
    const bool same[] = {true, false, false, false, false};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(a.sameDevice(cases[i]), same[i]) << cases[i].describe();
}

}  // namespace
