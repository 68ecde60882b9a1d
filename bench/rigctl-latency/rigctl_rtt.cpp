// Round-trip time of "f" against a rigctld-protocol server: one client, one request at a
// time, as a tracker polls.
//
//   rigctl-rtt HOST PORT [REQUESTS]      (default 2000 requests)
//
// Prints one line: requests, p50 and p99 in microseconds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int fail(const char* what)
{
    std::perror(what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s HOST PORT [REQUESTS]\n", argv[0]);
        return 2;
    }
    const int requests = argc > 3 ? std::atoi(argv[3]) : 2000;
    if (requests <= 0) {
        std::fprintf(stderr, "REQUESTS must be a positive number\n");
        return 2;
    }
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
    for (int i = 0; i < requests; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (write(fd, "f\n", 2) != 2)
            return fail("write");
        std::size_t end;
        while ((end = pending.find('\n')) == std::string::npos) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                return fail("read");
            pending.append(buf, static_cast<std::size_t>(n));
        }
        pending.erase(0, end + 1);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    close(fd);
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) { return micros[static_cast<std::size_t>(q * (micros.size() - 1))]; };
    std::printf("%d requests  p50 %.1f us  p99 %.1f us\n", requests, at(0.50), at(0.99));
    return 0;
}
