// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The port of the computer itself, a COM port: Qt Serial Port through the COMn links of
// the settings folder (LocalPortPosix.cpp); Windows opens COMn itself, with no links, over
// the Win32 control (LocalPortWin.cpp).
#include "SerialPortControl.h"

#include <QString>

#include <memory>

std::unique_ptr<SerialPortControl> MakeLocalPort(const QString& settingsFolder);
