// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the network control allows each connection and the server as a whole.
#include <QtGlobal>

#include <cstddef>

namespace rigctl {

// Connections served at once unless set otherwise; when full, one idle longer than
// IdleMs makes room, else the newcomer is refused with one line.
inline constexpr int DefaultMaxClients = 256;
inline constexpr int LargestMaxClients = 4096;
inline constexpr qint64 IdleMs = 60'000;
inline constexpr qsizetype MaxLineBytes = 1024;
// A client whose unread answers pass this is dropped.
inline constexpr qint64 MaxUnreadBytes = 256 * 1024;
// Requests a client may have waiting before its socket is left unread.
inline constexpr std::size_t MaxWaitingRequests = 16;
// Bytes a client sends beyond this wait in the network until its requests are answered.
inline constexpr qint64 SocketBufferBytes = 4096;

}  // namespace rigctl
