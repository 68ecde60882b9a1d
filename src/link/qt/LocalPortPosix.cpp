// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalPort.h"

#include "SerialPort.h"

// Hands the caller a new port that looks up devices in settingsFolder.
std::unique_ptr<SerialPortControl> MakeLocalPort(const QString& settingsFolder)
{
    return std::make_unique<SerialPort>(settingsFolder);
}
