// SPDX-License-Identifier: GPL-3.0-or-later
#include "TcpLoop.h"

#include "PtyLoop.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Bound in bytes for outq_, checked in queueOut before a piece is added. A piece goes in whole or
// not at all: with 65000 bytes waiting, 536 more still fit and 537 are dropped.
constexpr size_t kMaxQueued = 64 * 1024;

// Serves for a client's address and, through where(), for the listener's own. A family other than
// IPv4 or IPv6 gives "?:0". IPv6 gets no brackets, so the port is what follows the last colon.
std::string PeerName(const sockaddr_storage& a)
{
    char host[INET6_ADDRSTRLEN] = "?";
    int port = 0;
    if (a.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(a);
        ::inet_ntop(AF_INET, &in.sin_addr, host, sizeof host);
        port = ntohs(in.sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(a);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, host, sizeof host);
        port = ntohs(in6.sin6_port);
    }
    return std::string(host) + ":" + std::to_string(port);
}

}  // namespace

TcpLoop::TcpLoop(const SimOptions& opt) : opt_(opt), model_(opt.faults) {}

TcpLoop::~TcpLoop()
{
    if (clientFd_ >= 0)
        ::close(clientFd_);
    if (listenFd_ >= 0)
        ::close(listenFd_);
}

// Call once, before run(). After a failure the socket may stay open in listenFd_; the destructor
// closes it.
bool TcpLoop::listen()
{
    const std::string address = opt_.bindAddress.empty() ? "127.0.0.1" : opt_.bindAddress;
    sockaddr_storage storage{};
    socklen_t size = 0;
    auto* in = reinterpret_cast<sockaddr_in*>(&storage);
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    // Only numeric addresses pass: "::1" fails here and is taken by the IPv6 branch, while a host
    // name such as localhost fits neither and ends in the error. Both pointers view the same
    // zeroed storage, so fields not set below stay 0.
    if (::inet_pton(AF_INET, address.c_str(), &in->sin_addr) == 1) {
        in->sin_family = AF_INET;
        in->sin_port = htons(static_cast<uint16_t>(opt_.tcpPort));
        size = sizeof *in;
    } else if (::inet_pton(AF_INET6, address.c_str(), &in6->sin6_addr) == 1) {
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(static_cast<uint16_t>(opt_.tcpPort));
        size = sizeof *in6;
    } else {
        error_ = "--bind " + address + " is no IPv4 or IPv6 address";
        return false;
    }
    // Non-blocking, so that accept4() returns at once if a connection vanishes between poll() and
    // the accept; a blocking one would stall the whole loop.
    listenFd_ = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd_ < 0) {
        error_ = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // Lets a restarted simulator bind the port while connections of the previous run are still in
    // TIME_WAIT.
    const int on = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&storage), size) != 0 || ::listen(listenFd_, 4) != 0) {
        error_ = "cannot listen on " + address + " port " + std::to_string(opt_.tcpPort) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string TcpLoop::where() const
{
    sockaddr_storage a{};
    socklen_t size = sizeof a;
    if (::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
        return "?";
    return PeerName(a);
}

StampClock TcpLoop::stampClock() const { return opt_.monoStamps ? StampClock::Monotonic : StampClock::Wall; }

void TcpLoop::log(const std::string& text) const
{
    if (opt_.quiet)
        return;
    std::printf("%s ! %s\n", TimeStamp(stampClock(), SimClock::now()).c_str(), text.c_str());
    std::fflush(stdout);
}

// Each pass first moves due answers to outq_, then writes, then sleeps, so an answer that has come
// due goes out before the next poll(). The signal pipe is polled too, which lets a signal end a
// sleep without time-out.
int TcpLoop::run()
{
    while (!SignalCaught()) {
        // One reading of the clock serves both sendDueAnswers() and pollTimeout(), so they agree
        // on what is due and what is still to be waited for.
        const auto now = SimClock::now();
        sendDueAnswers(now);
        if (!writeOut())
            dropClient("write failed");

        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {SignalPipeFd(), POLLIN, 0};
        fds[count++] = {listenFd_, POLLIN, 0};
        // POLLOUT is asked for only while output is left over. A socket is writable nearly all the
        // time, so asking always would turn the loop into a busy one.
        if (clientFd_ >= 0)
            fds[count++] = {clientFd_, static_cast<short>(POLLIN | (outq_.empty() ? 0 : POLLOUT)), 0};
        if (::poll(fds, count, pollTimeout(now)) < 0) {
            if (errno == EINTR)
                continue;
            std::perror("vqr30-sim: poll");
            return 1;
        }
        // Emptied so that the same bytes don't wake the next poll() again.
        if (fds[0].revents & POLLIN) {
            char buf[16];
            while (::read(SignalPipeFd(), buf, sizeof buf) > 0) {
            }
        }
        if (fds[1].revents & POLLIN)
            acceptClient();
        // A count of 3 means slot 2 was filled in this pass. A client accepted just above has no
        // slot yet and is read in the next pass; if there was a client already, acceptClient()
        // left it in place, so slot 2 still belongs to clientFd_. Hang-ups and errors go through
        // readClient() as well, where read() reports them.
        if (count == 3 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) && !readClient())
            dropClient("connection closed");
    }
    log("signal, ending");
    return 0;
}

void TcpLoop::acceptClient()
{
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    // Accepted and closed rather than left in the backlog, where the second client would seem
    // connected but get no answer.
    if (clientFd_ >= 0) {
        // One panel at a time, as one serial line takes one.
        log("connection from " + PeerName(peer) + " refused: the line is in use");
        ::close(fd);
        return;
    }
    clientFd_ = fd;
    const int on = 1;
    ::setsockopt(clientFd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    log("connection from " + PeerName(peer));
    // A new ComPortServer for each connection, so no negotiation state carries over. The greeting
    // is only queued here; writeOut() sends it in the next pass.
    if (opt_.rfc2217) {
        telnet_ = std::make_unique<ComPortServer>();
        queueOut(telnet_->greeting());
    }
}

// Clears what belongs to the connection, so the next client gets no answers meant for this one.
// model_ is kept: the simulated receiver's state outlives the connection. Without a client it does
// nothing and logs nothing.
void TcpLoop::dropClient(const char* why)
{
    if (clientFd_ < 0)
        return;
    ::close(clientFd_);
    clientFd_ = -1;
    telnet_.reset();
    scheduled_.clear();
    outq_.clear();
    log(why);
}

// False tells run() to drop the client. One read per pass is enough, since poll() reports at once
// whatever is left beyond 4096 bytes.
bool TcpLoop::readClient()
{
    char buf[4096];
    const ssize_t n = ::read(clientFd_, buf, sizeof buf);
    if (n < 0)
        return errno == EAGAIN || errno == EINTR;
    if (n == 0)
        return false;
    const auto arrived = SimClock::now();
    std::string in(buf, static_cast<size_t>(n));
    // From here on, in holds only what decode() returns. The Telnet replies are queued at once,
    // without the delay that answers of the model get.
    if (telnet_) {
        in = telnet_->decode(in);
        queueOut(telnet_->takeReplies());
        for (const std::string& setting : telnet_->takeSettings())
            log("line: " + setting);
    }
    const size_t before = model_.received.size();
    const std::string out = model_.receive(in);
    for (size_t i = before; i < model_.received.size(); ++i)
        LogLine(opt_.quiet, stampClock(), arrived, '<', model_.received[i]);
    // Every entry gets the same delay, so the deque stays in order of arrival and the front is the
    // next one due.
    if (!out.empty())
        scheduled_.push_back({arrived + std::chrono::milliseconds(opt_.delayMs), out});
    return true;
}

void TcpLoop::sendDueAnswers(SimClock::time_point now)
{
    while (!scheduled_.empty() && scheduled_.front().due <= now) {
        // The log shows the model's plain bytes; Telnet encoding comes after it.
        for (const std::string& l : OutputLines(scheduled_.front().bytes))
            LogLine(opt_.quiet, stampClock(), now, '>', l);
        queueOut(telnet_ ? telnet_->encode(scheduled_.front().bytes) : scheduled_.front().bytes);
        scheduled_.pop_front();
    }
}

void TcpLoop::queueOut(const std::string& wire)
{
    if (clientFd_ < 0)
        return;
    // A client that does not read loses what is beyond the bound, as a full serial
    // buffer would; it is never held in memory without end.
    if (outq_.size() + wire.size() <= kMaxQueued)
        outq_ += wire;
}

bool TcpLoop::writeOut()
{
    if (clientFd_ < 0 || outq_.empty())
        return true;
    // Without MSG_NOSIGNAL, sending to a peer that has closed would raise SIGPIPE, which by
    // default ends the process. A short send is normal; the rest stays at the front of outq_ for
    // the next pass.
    const ssize_t n = ::send(clientFd_, outq_.data(), outq_.size(), MSG_NOSIGNAL);
    if (n < 0)
        return errno == EAGAIN || errno == EINTR;
    outq_.erase(0, static_cast<size_t>(n));
    return true;
}

int TcpLoop::pollTimeout(SimClock::time_point now) const
{
    if (scheduled_.empty())
        return -1;
    const auto due = scheduled_.front().due;
    if (due <= now)
        return 0;
    // Rounded up: with 0.4 ms to go, rounding down would give 0 and make the loop spin until the
    // answer is due. A wait cut to INT_MAX only wakes early, and the next pass works it out anew.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
    return static_cast<int>(std::min<long long>(ms, INT_MAX));
}
