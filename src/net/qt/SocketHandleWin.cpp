// SPDX-License-Identifier: GPL-3.0-or-later
// A duplicated handle on Windows shares its socket's event selection, which a notifier on
// it would take from Qt's own: answers go through the socket itself.
#include "SocketHandle.h"

int DuplicateSocketHandle(qintptr) { return -1; }

void CloseSocketHandle(int) {}

qint64 SendSome(int, const char*, qint64) { return -1; }
