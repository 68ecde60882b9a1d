// SPDX-License-Identifier: GPL-3.0-or-later
// Round-trip time of "f" against a rigctld-protocol server: one client, one request at a
// time, as a tracker polls.
//
//   rigctl-rtt HOST PORT [REQUESTS [INTERVAL_MS]]   (default 2000 requests, back to back)
//
// With INTERVAL_MS, a request starts every INTERVAL_MS milliseconds (a tracker's pace),
// and a SIGTERM ends the run early with the figures so far.
// Prints one line: requests, p50 and p99 in microseconds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t stopped = 0;

void stop(int) { stopped = 1; }

int fail(const char* what)
{
    std::perror(what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s HOST PORT [REQUESTS [INTERVAL_MS]]\n", argv[0]);
        return 2;
    }
    const int requests = argc > 3 ? std::atoi(argv[3]) : 2000;
    if (requests <= 0) {
        std::fprintf(stderr, "REQUESTS must be a positive number\n");
        return 2;
    }
    const int intervalMs = argc > 4 ? std::atoi(argv[4]) : 0;
    if (intervalMs < 0) {
        std::fprintf(stderr, "INTERVAL_MS must not be negative\n");
        return 2;
    }
    // Without SA_RESTART, so a blocking read or sleep ends at once.
    struct sigaction action {};
    action.sa_handler = stop;
    sigaction(SIGTERM, &action, nullptr);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[2])));
    if (inet_pton(AF_INET, argv[1], &addr.sin_addr) != 1) {
        std::fprintf(stderr, "HOST must be an IPv4 address\n");
        return 2;
    }
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return fail("socket");
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return fail("connect");
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(requests));
    std::string pending;
    char buf[4096];
    auto due = std::chrono::steady_clock::now();
    for (int i = 0; i < requests && !stopped; ++i) {
        if (intervalMs > 0) {
            std::this_thread::sleep_until(due);
            due += std::chrono::milliseconds(intervalMs);
        }
        const auto start = std::chrono::steady_clock::now();
        if (write(fd, "f\n", 2) != 2)
            return fail("write");
        std::size_t end;
        while ((end = pending.find('\n')) == std::string::npos && !stopped) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0 && !stopped)
                return fail("read");
            if (n > 0)
                pending.append(buf, static_cast<std::size_t>(n));
        }
        if (end == std::string::npos)
            break;
        pending.erase(0, end + 1);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    close(fd);
    if (micros.empty()) {
        std::printf("0 requests\n");
        return 0;
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) { return micros[static_cast<std::size_t>(q * (micros.size() - 1))]; };
    std::printf("%zu requests  p50 %.1f us  p99 %.1f us\n", micros.size(), at(0.50), at(0.99));
    return 0;
}
