// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalPort.h"

#include "QueuedWin32SerialPort.h"

// Hands the caller a new port; the folder argument goes unused here.
std::unique_ptr<SerialPortControl> MakeLocalPort(const QString&) { return std::make_unique<QueuedWin32SerialPort>(); }
