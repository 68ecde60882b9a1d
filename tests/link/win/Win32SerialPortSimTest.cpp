// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows serial control on a line with the simulator at the other end: sim-com-test.sh
// leads COMn to the simulator's pseudo-terminal and kills the simulator when asked.
#include "Win32SerialPort.h"
#include "wire/Commands.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Reads until text holds `lines` line ends or five seconds pass.
std::string ReadLines(Win32SerialPort& port, int lines)
{
    std::string got;
    for (int waited = 0; waited < 5000; waited += 20) {
        if (port.bytesWaiting() > 0)
            got += port.readAll();
        if (std::count(got.begin(), got.end(), '\n') >= lines)
            break;
        Sleep(20);
    }
    return got;
}

class Win32SerialPortOnTheSimulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* com = std::getenv("VQ_TEST_COM");
        const char* kill = std::getenv("VQ_TEST_KILL_REQUEST");
        if (!com || !kill)
            GTEST_SKIP() << "run by sim-com-test.sh, which leads COMn to the simulator";
        number = std::atoi(com);
        killRequest = kill;
    }

    int number = 0;
    std::string killRequest;
};

TEST_F(Win32SerialPortOnTheSimulator, AsksTheReceiverThenNoticesItGone)
{
    Win32SerialPort port;
    int vanished = 0;
    port.onVanished = [&] { ++vanished; };
    port.setDTREnable(true);
    port.setRTSEnable(true);
    bool opened = false;
    port.onOpened = [&] { opened = true; };
    port.open(PortAddress{number}, kReceiverLine);
    ASSERT_TRUE(opened) << port.openFailure();
    EXPECT_TRUE(port.isOpen()) << "a refusal of DTR or RTS must not close the port";
    EXPECT_EQ(port.openedDevice(), ComDevicePath(number));

    port.write(cmd::FrequencyQuery(0) + '\r');
    EXPECT_EQ(ReadLines(port, 2), "VA~FR0\r\n145.500000\r\n");

    port.write(cmd::VolumeQuery(0) + '\r');
    const std::string volume = ReadLines(port, 2);
    EXPECT_EQ(volume.substr(0, 9), "VA~VOL0\r\n") << volume;
    EXPECT_EQ(vanished, 0);

    // The simulator is killed while the port is open, as a pulled cable.
    FILE* request = std::fopen(killRequest.c_str(), "w");
    ASSERT_NE(request, nullptr) << killRequest;
    std::fclose(request);
    for (int waited = 0; waited < 10000 && vanished == 0; waited += 50) {
        port.bytesWaiting();
        Sleep(50);
    }
    EXPECT_EQ(vanished, 1);
    EXPECT_FALSE(port.isOpen());
    port.write(cmd::FrequencyQuery(0) + '\r');
    EXPECT_EQ(port.bytesWaiting(), 0);
    EXPECT_EQ(vanished, 1) << "told once";
}

}  // namespace
