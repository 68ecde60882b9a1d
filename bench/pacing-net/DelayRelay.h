// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A TCP relay on loopback that holds every chunk for a fixed time each way, so that a
// link over it has the round trip of a real network. Its own thread, plain sockets.
#include <atomic>
#include <thread>

class DelayRelay {
public:
    // Listens on a loopback port of its own and forwards the one connection it takes to
    // upstreamPort, each way delayed by oneWayMs.
    DelayRelay(int upstreamPort, int oneWayMs);
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    int port() const { return port_; }  // 0 when it could not listen

private:
    void run();

    int upstreamPort_;
    int oneWayMs_;
    int listenFd_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};
