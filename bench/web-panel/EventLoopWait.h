// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Waits that run the program's event loop as the program runs it: QTest's waits sleep
// 10 ms between their passes over the events, which would show in the figures as late
// ticks and late messages.
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>

// Runs the event loop for ms milliseconds.
inline void RunEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until another thread calls wake(), or ms milliseconds pass.
class EventLoopWake {
public:
    // Forgets an earlier wake; call before whatever will wake it starts.
    void arm() { woken_ = false; }
    // From any thread.
    void wake()
    {
        woken_ = true;
        QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection);
    }
    // True when woken in time.
    bool runUntilWoken(int ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!woken_) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            // A quit left from an earlier round only ends this pass early.
            QTimer::singleShot(static_cast<int>(left.count()), Qt::PreciseTimer, &loop_, &QEventLoop::quit);
            loop_.exec();
        }
        return true;
    }

private:
    QEventLoop loop_;
    std::atomic<bool> woken_{false};
};
