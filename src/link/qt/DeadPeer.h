// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A TCP connection whose other end is gone without a word (a network outage, a host that
// lost power) otherwise looks alive for as long as TCP retransmits: minutes, or for ever
// while nothing is sent.
class QAbstractSocket;

// Unacknowledged data for longer than this ends the connection where the system allows it.
constexpr int kDeadPeerUnacknowledgedMs = 10000;
// An idle connection is probed after this long, then every interval, given up after count.
constexpr int kKeepAliveIdleS = 10;
constexpr int kKeepAliveIntervalS = 5;
constexpr int kKeepAliveCount = 3;

// Sets the connected socket up to notice such an end: keepalive, and on Linux its timings
// and a limit on unacknowledged data (TCP_USER_TIMEOUT). The loss then comes as an error.
void WatchForDeadPeer(QAbstractSocket& socket);
