// SPDX-License-Identifier: GPL-3.0-or-later
#include "DelayRelay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <deque>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A chunk as it was read, with the earliest time it may be sent on.
struct Held {
    Clock::time_point due;
    std::string bytes;
};

int Connect(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void NoDelay(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

// Binding to port 0 lets the kernel choose, and getsockname tells which port it was. A step that
// fails returns early and leaves port_ at 0 with no thread running.
DelayRelay::DelayRelay(int upstreamPort, int oneWayMs) : upstreamPort_(upstreamPort), oneWayMs_(oneWayMs)
{
    if (::pipe(stopPipe_) != 0)
        return;
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd_, 1) != 0
        || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
        return;
    port_ = ntohs(a.sin_port);
    // Started last, because run() uses listenFd_ and the stop pipe from its first line.
    thread_ = std::thread([this] { run(); });
}

// The thread may be in a poll without a time limit, so a byte in the pipe wakes it. The
// descriptors are closed only after the join, since run() polls them until it returns. If the
// constructor gave up there is no thread to join.
DelayRelay::~DelayRelay()
{
    if (thread_.joinable()) {
        const char c = 1;
        (void)!::write(stopPipe_[1], &c, 1);
        thread_.join();
    }
    for (const int fd : {listenFd_, stopPipe_[0], stopPipe_[1]})
        if (fd >= 0)
            ::close(fd);
}

void DelayRelay::run()
{
    pollfd first[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(first, 2, -1) <= 0 || (first[1].revents & POLLIN))
        return;
    const int client = ::accept(listenFd_, nullptr, nullptr);
    const int server = Connect(upstreamPort_);
    if (client < 0 || server < 0)
        return;
    // Without this Nagle's algorithm could hold small chunks back and add to the delay being set.
    NoDelay(client);
    NoDelay(server);
    const int fds[2] = {client, server};
    std::deque<Held> held[2];  // [0]: from the client on its way to the server
    const auto delay = std::chrono::milliseconds(oneWayMs_);
    for (;;) {
        const auto now = Clock::now();
        for (int way = 0; way < 2; ++way) {
            // Both ways add the same fixed delay to a clock that never goes back, so each queue is
            // in order of due time and looking at its front is enough.
            while (!held[way].empty() && held[way].front().due <= now) {
                const std::string& bytes = held[way].front().bytes;
                (void)!::send(fds[1 - way], bytes.data(), bytes.size(), MSG_NOSIGNAL);
                held[way].pop_front();
            }
        }
        int timeout = -1;
        for (const auto& queue : held)
            if (!queue.empty()) {
                // Rounded up: with 0.4 ms left, rounding down would give a timeout of 0 and the
                // loop would spin until the chunk fell due. The smaller of the two queues' waits
                // is taken, and with both empty the poll waits for traffic or the stop byte.
                const auto ms = std::chrono::ceil<std::chrono::milliseconds>(queue.front().due - now).count();
                timeout = timeout < 0 ? static_cast<int>(ms) : std::min(timeout, static_cast<int>(ms));
            }
        pollfd p[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(p, 3, timeout < 0 ? -1 : std::max(timeout, 0)) < 0)
            break;
        if (p[2].revents & POLLIN)
            break;
        // The end of either connection ends the relay for both, after the other way had its turn
        // to be read.
        bool closed = false;
        for (int way = 0; way < 2; ++way) {
            if (!(p[way].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[4096];
            const ssize_t n = ::read(fds[way], buf, sizeof buf);
            if (n <= 0) {
                closed = true;
                continue;
            }
            held[way].push_back({Clock::now() + delay, std::string(buf, static_cast<size_t>(n))});
        }
        if (closed)
            break;
    }
    ::close(client);
    ::close(server);
}
