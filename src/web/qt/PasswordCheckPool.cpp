// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasswordCheckPool.h"

#include <QMetaObject>

#include <utility>

PasswordCheckPool::PasswordCheckPool(Check check, QObject* parent) : QObject(parent), check_(std::move(check))
{
    pool_.setMaxThreadCount(kMostAtOnce);
}

PasswordCheckPool::~PasswordCheckPool()
{
    // A task's last act is to post its answer here: this object must outlive every task.
    pool_.waitForDone();
}

bool PasswordCheckPool::start(QString password, QString hash, std::function<void(bool matches)> done)
{
    if (underWay_ >= kMostAtOnce)
        return false;
    ++underWay_;
    // The task has copies of everything it reads; of this object it uses only the event queue.
    pool_.start([this, check = check_, password = std::move(password), hash = std::move(hash),
                 done = std::move(done)]() mutable {
        const bool matches = check(password, hash);
        QMetaObject::invokeMethod(
            this,
            [this, matches, done = std::move(done)] {
                --underWay_;
                done(matches);
            },
            Qt::QueuedConnection);
    });
    return true;
}
