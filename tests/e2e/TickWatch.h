// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts a timer's timeouts and the longest gap between two of them: a window whose
// event loop is held up (a spinning port, a blocking wait) shows it here.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace e2e {

// Counts the link ticks and the longest gap between two of them.
class TickWatch {
public:
    explicit TickWatch(QTimer& timer)
    {
        clock_.start();
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            const qint64 now = clock_.elapsed();
            if (ticks_ > 0)
                longestGapMs_ = std::max(longestGapMs_, now - last_);
            last_ = now;
            ++ticks_;
        });
    }
    void restart()
    {
        ticks_ = 0;
        longestGapMs_ = 0;
        clock_.restart();
    }
    int ticks() const { return ticks_; }
    qint64 longestGapMs() const { return longestGapMs_; }
    qint64 elapsedMs() const { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longestGapMs_ = 0;
    int ticks_ = 0;
};

}  // namespace e2e
