// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test thread as the program's thread: the server queues its calls here, and they run
// only while the test waits for something, as the program's event loop would run them.
#include "WebExchange.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>

class ProgramThread {
public:
    ToProgramThread queue()
    {
        return [this](std::function<void()> call) {
            {
                std::lock_guard lock(mutex_);
                calls_.push_back(std::move(call));
            }
            wake_.notify_all();
        };
    }

    std::size_t waiting()
    {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }

    // Waits, running nothing, until n calls are queued (false after limit).
    bool waitUntilQueued(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock lock(mutex_);
        return wake_.wait_for(lock, limit, [&] { return calls_.size() >= n; });
    }

    // Runs the queued calls until done() holds, or gives up after limit (false).
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            runQueued();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            // What done() looks at may change without a call (a socket closing): look again
            // soon even when nothing is queued.
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(2), [this] { return !calls_.empty() || woken_; });
            woken_ = false;
        }
    }

    // Runs work on a thread of its own (a client that waits for an answer) while the
    // queued calls run here; its result.
    template <typename Work> auto runWhile(Work work)
    {
        auto result = std::async(std::launch::async, [this, work]() mutable {
            struct Wake {
                ProgramThread* program;
                ~Wake() { program->wake(); }
            } wake{this};
            return work();
        });
        runUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return result.get();
    }

    void runQueued()
    {
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard lock(mutex_);
                if (calls_.empty())
                    return;
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            call();
        }
    }

private:
    void wake()
    {
        {
            std::lock_guard lock(mutex_);
            woken_ = true;
        }
        wake_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> calls_;
    bool woken_ = false;
};
