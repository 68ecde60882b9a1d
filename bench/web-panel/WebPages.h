// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pages of the web panel as the benchmarks see them: each one a WebSocket to /socket on
// loopback, all of them on an io thread of their own, every message handed on with the
// moment it was read. No Qt: the program under measurement keeps its thread to itself.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class WebPages {
public:
    using Clock = std::chrono::steady_clock;
    // Runs on the pages' thread, for every text message a page reads.
    using OnMessage = std::function<void(int page, std::string_view text, Clock::time_point readAt)>;

    // Opens `count` WebSockets to ws://host:port/socket with the Origin a browser sends
    // for that page (http://host:port) and starts reading them at once.
    WebPages(std::string host, int port, int count, OnMessage onMessage);
    ~WebPages();  // closes every page and joins the thread
    WebPages(const WebPages&) = delete;
    WebPages& operator=(const WebPages&) = delete;

    int count() const { return static_cast<int>(pages_.size()); }
    // Pages whose handshake went through and that are still open.
    int openCount() const { return open_.load(); }
    // Pages that failed to open or were closed by the server.
    int lostCount() const { return lost_.load(); }
    // Why the first page that failed did, empty while none has.
    std::string failure() const;
    long long messagesRead() const { return messages_.load(); }

    // Thread-safe: a text message from one page, sent in turn after its earlier ones.
    void send(int page, std::string text);

private:
    struct Page;
    void fail(const std::string& why);

    std::string host_;
    int port_;
    OnMessage onMessage_;
    std::vector<std::shared_ptr<Page>> pages_;
    std::atomic<int> open_{0};
    std::atomic<int> lost_{0};
    std::atomic<long long> messages_{0};
    mutable std::mutex failureLock_;
    std::string failure_;
    struct Io;
    std::unique_ptr<Io> io_;
    std::thread thread_;
};
