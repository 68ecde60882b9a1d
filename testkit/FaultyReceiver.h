// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A receiver model on a real pseudo-terminal, pumped by the test's own event loop, with
// the faults of a real cable and receiver on top of the model's own (no echo, no reply,
// CR-only line ends, "NG"): a slow answer, line noise, and a hang-up mid-transaction.
#include "PtyEndpoint.h"
#include "ReceiverModel.h"

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <random>
#include <string>

class FaultyReceiver : public QObject {
public:
    // Links the pty as <folder>/COM<port>; ok() tells whether that worked.
    FaultyReceiver(const std::string& folder, int port);
    ~FaultyReceiver() override;

    bool ok() const { return pty_ && pty_->isOpen() && linked_; }
    std::string error() const { return pty_ ? pty_->error() : std::string("no pty"); }
    ReceiverModel& model() { return model_; }

    // Answers go out this many milliseconds after their command arrived (0: at once).
    int delayMs = 0;
    // About every other answer is preceded by up to this many random bytes, CR and LF
    // among them; they run into the echo's line and spoil it, as noise does.
    int noiseBytes = 0;
    // Hangs up when the command with this number (1-based, counted from now on by
    // commandsSeen) arrives, before answering it. 0: never.
    int hangUpAtCommand = 0;

    // Told the bytes of each answer right after they were handed to the pty (the
    // benchmarks' moment a reply left the receiver).
    std::function<void(const std::string& bytes)> onAnswerSent;

    // Complete command lines received so far.
    int commandsSeen() const { return model_.commandCount(); }
    // Commands that arrived while an earlier one was still unanswered.
    int overlaps() const { return overlaps_; }
    bool hungUp() const { return hungUp_; }

    // A fresh pty behind the same link name, as when a cable is plugged in again.
    bool plugInAgain();

private:
    void pump();
    void send(const std::string& bytes);
    std::string noise();

    std::string folder_;
    int port_;
    std::unique_ptr<PtyEndpoint> pty_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool linked_ = false;
    ReceiverModel model_;
    std::mt19937 random_{20240611};
    int answersDue_ = 0;
    int overlaps_ = 0;
    bool hungUp_ = false;
};
