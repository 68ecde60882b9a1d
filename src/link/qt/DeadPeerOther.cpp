// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeadPeer.h"

#include <QAbstractSocket>
#include <QVariant>

// The system's own keepalive timings; the silence rule of the link does the rest.
void WatchForDeadPeer(QAbstractSocket& socket) { socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1); }
