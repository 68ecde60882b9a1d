// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web logins' password checks, off the program's thread: a PBKDF2 check takes a
// tenth of a second or more, which the windows and the link must never wait for. At most
// kMostAtOnce run at once in the whole program; past that a login is turned away at once,
// so a flood of logins costs the program nothing but the answers.
#include "PasswordHash.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>

class PasswordCheckPool : public QObject {
public:
    using Check = std::function<bool(const QString& password, const QString& hash)>;
    static constexpr int kMostAtOnce = 2;

    // check: what a check is (PasswordMatches but in tests); it runs on the pool's threads.
    explicit PasswordCheckPool(Check check = PasswordMatches, QObject* parent = nullptr);
    // Waits for the checks under way; their answers are dropped.
    ~PasswordCheckPool() override;

    // Starts a check; done(matches) is called on this object's thread when it is over.
    // False, and done is never called, when kMostAtOnce are under way already.
    bool start(QString password, QString hash, std::function<void(bool matches)> done);
    int underWay() const { return underWay_; }

private:
    Check check_;
    QThreadPool pool_;
    int underWay_ = 0;
};
