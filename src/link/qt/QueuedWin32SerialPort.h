// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Win32 serial control in a window: a device that vanishes inside a read or write
// (the link's own tick) is told from the event loop, and never after the port is gone.
#include "Win32SerialPort.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

class QueuedWin32SerialPort : public Win32SerialPort {
public:
    QueuedWin32SerialPort()
        : Win32SerialPort([this](std::function<void()> tell) {
              QMetaObject::invokeMethod(&context_, std::move(tell), Qt::QueuedConnection);
          })
    {
    }

private:
    QObject context_;  // dies before the port: a notice still queued is dropped with it
};
