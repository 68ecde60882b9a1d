// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows serial control without a device: port names, a port that is not there, and
// a port used while closed.
#include "Win32SerialPort.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(ComDevicePath, EveryPortNumberOpensByItsDeviceName)
{
    const struct {
        int n;
        const char* path;
    } cases[] = {{1, R"(\\.\COM1)"},
                 {9, R"(\\.\COM9)"},
                 {10, R"(\\.\COM10)"},
                 {16, R"(\\.\COM16)"},
                 {17, R"(\\.\COM17)"},
                 {256, R"(\\.\COM256)"},
                 {0, ""},
                 {-3, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ComDevicePath(c.n), c.path) << "n=" << c.n;
}

// Two pairs of Windows errors share one line each, since the user's remedy is the same. The port
// number appears twice, as the name and within the device path.
TEST(ComOpenFailureLine, SaysWhyInWordsAUserKnows)
{
    const struct {
        DWORD error;
        const char* line;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, R"(COM3 (\\.\COM3): not found; is the cable plugged in?)"},
        {ERROR_PATH_NOT_FOUND, R"(COM3 (\\.\COM3): not found; is the cable plugged in?)"},
        {ERROR_ACCESS_DENIED, R"(COM3 (\\.\COM3): access denied; is it in use by another program?)"},
        {ERROR_SHARING_VIOLATION, R"(COM3 (\\.\COM3): access denied; is it in use by another program?)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComOpenFailureLine(3, c.error), c.line) << c.error;

    // Anything else in the system's words, on one line.
    const std::string other = ComOpenFailureLine(12, ERROR_GEN_FAILURE);
    // rfind from position 0 finds the prefix only at the very start, so this is a starts-with
    // check.
    EXPECT_EQ(other.rfind(R"(COM12 (\\.\COM12): )", 0), 0u) << other;
    EXPECT_GT(other.size(), std::string(R"(COM12 (\\.\COM12): )").size()) << other;
    // Windows ends its message texts with a line break, which must not reach the line shown.
    EXPECT_EQ(other.find_first_of("\r\n"), std::string::npos) << other;
    EXPECT_EQ(other.find("system error"), std::string::npos) << "the system has a text for it: " << other;
}

// A COM number the system does not have; never one that may lead to a real line.
int AbsentPort()
{
    const auto present = ListComPorts();
    // Starts high, where ports are seldom assigned: with COM200 and COM201 present the result is
    // 202.
    for (int n = 200; n < 256; ++n)
        if (std::none_of(present.begin(), present.end(), [n](const ComPortEntry& p) { return p.number == n; }))
            return n;
    // No port has the number 0, so it can stand for none found.
    return 0;
}

TEST(Win32SerialPort, MissingPortFailsToOpenAndSaysNotFound)
{
    const int n = AbsentPort();
    ASSERT_NE(n, 0) << "COM200 to COM255 all exist";
    Win32SerialPort port;
    // Not empty at the start, so a callback that never came differs from one with an empty reason.
    std::string told = "nothing";
    port.onFailed = [&](const std::string& reason) { told = reason; };
    port.open(PortAddress{n}, kReceiverLine);
    EXPECT_FALSE(port.isOpen());
    const std::string name = "COM" + std::to_string(n);
    // For port 200 this reads COM200 (\\.\COM200): not found; is the cable plugged in?
    EXPECT_EQ(port.openFailure(), name + R"( (\\.\)" + name + "): not found; is the cable plugged in?");
    EXPECT_EQ(told, port.openFailure()) << "told before open() returns";
    EXPECT_EQ(port.openedDevice(), "");
}

// Number 0 means no port is chosen. The caller still hears of the failure through onFailed, but
// openFailure stays empty because no device was tried.
TEST(Win32SerialPort, NoOpenWithoutAPortNumber)
{
    Win32SerialPort port;
    bool failed = false;
    port.onFailed = [&](const std::string&) { failed = true; };
    port.open(PortAddress{0}, kReceiverLine);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.openFailure(), "") << "nothing was tried";
}

// A port that was never opened takes every call quietly. None of them, close included, may count
// as a device vanishing.
TEST(Win32SerialPort, ClosedPortReadsNothingAndIgnoresWrites)
{
    Win32SerialPort port;
    bool vanished = false;
    port.onVanished = [&] { vanished = true; };
    port.write("VA~FR0\r");
    EXPECT_EQ(port.bytesWaiting(), 0);
    EXPECT_EQ(port.readAll(), "");
    // The modem lines may be set before open, which is how the link uses them.
    port.setDTREnable(true);
    port.setRTSEnable(true);
    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(vanished);
}

// Holds for whatever ports the machine has, also for none.
TEST(ListComPorts, NamesMatchTheirNumbersInOrder)
{
    const auto ports = ListComPorts();
    for (size_t i = 0; i < ports.size(); ++i) {
        EXPECT_EQ(ports[i].name, "COM" + std::to_string(ports[i].number));
        if (i > 0) {
            // Strictly rising, so a number listed twice fails as well as one out of order.
            EXPECT_LT(ports[i - 1].number, ports[i].number);
        }
    }
}

}  // namespace
