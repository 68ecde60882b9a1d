// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens a port as the link does and runs events until the port tells how the open went:
// true when it opened. A local port tells before open() returns; a network port once its
// connection stands or fails.
#include "SerialPortControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <optional>
#include <string>

enum class OpenKind { Pick, AfterVanish };

inline bool OpenAndWait(SerialPortControl& port, int number, OpenKind kind = OpenKind::Pick,
                        const LineSettings& line = kReceiverLine, int timeoutMs = 10000)
{
    std::optional<bool> told;
    port.onOpened = [&told] { told = true; };
    port.onFailed = [&told](const std::string&) { told = false; };
    if (kind == OpenKind::AfterVanish)
        port.reopenVanished(PortAddress{number}, line);
    else
        port.open(PortAddress{number}, line);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    while (!told && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    port.onOpened = nullptr;
    port.onFailed = nullptr;
    return told.value_or(false);
}
