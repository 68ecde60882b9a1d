// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The connection writer's own handle on a client's connection: SocketHandlePosix.cpp and
// SocketHandleWin.cpp.
#include <QtGlobal>

// A second handle on socket's connection, -1 where the system gives none.
int DuplicateSocketHandle(qintptr socket);
void CloseSocketHandle(int handle);
// Bytes sent; 0 when the network takes nothing now; -1 when the peer is gone.
qint64 SendSome(int handle, const char* data, qint64 size);
