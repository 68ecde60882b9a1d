// SPDX-License-Identifier: GPL-3.0-or-later
#include "FaultyReceiver.h"

#include <QTimer>

// Runs a receiver model behind a pty and spoils its answers on request. The notifier calls pump
// when bytes arrive, pump feeds them to the model, and send writes the reply with any noise in
// front, at once or from a timer. plugInAgain replaces the pty and its notifier but keeps the
// model, so command numbers run on across a replug.
FaultyReceiver::FaultyReceiver(const std::string& folder, int port) : folder_(folder), port_(port) { plugInAgain(); }

FaultyReceiver::~FaultyReceiver()
{
    notifier_.reset();
    if (pty_)
        pty_->removeLink();
}

bool FaultyReceiver::plugInAgain()
{
    // The notifier watches the old pty's descriptor, so it must go before that pty is replaced.
    notifier_.reset();
    pty_ = std::make_unique<PtyEndpoint>();
    hungUp_ = false;
    answersDue_ = 0;
    linked_ = pty_->isOpen() && pty_->makeLink(folder_, port_);
    if (!linked_)
        return false;
    notifier_ = std::make_unique<QSocketNotifier>(pty_->masterFd(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { pump(); });
    return true;
}

void FaultyReceiver::pump()
{
    std::string in;
    if (pty_->readSome(in) < 0) {
        // Switched off, as a descriptor that keeps failing could wake the event loop again and
        // again.
        notifier_->setEnabled(false);
        return;
    }
    const int before = model_.commandCount();
    // Feed byte by byte up to the hang-up line, so that nothing after it is answered.
    std::string out;
    for (char c : in) {
        out += model_.receive(std::string_view(&c, 1));
        // Returning here also drops replies already gathered in out for earlier commands of the
        // same read.
        if (hangUpAtCommand > 0 && model_.commandCount() >= hangUpAtCommand) {
            notifier_->setEnabled(false);
            pty_->hangUp();
            hungUp_ = true;
            return;
        }
    }
    const int arrived = model_.commandCount() - before;
    if (arrived == 0)
        return;
    // Three commands in one read count as two overlaps, or as three if a delayed answer is still
    // due.
    overlaps_ += answersDue_ > 0 ? arrived : arrived - 1;
    if (delayMs <= 0) {
        send(noise() + out);
        return;
    }
    ++answersDue_;
    // One timer carries the replies to the whole read; with this as its context, it dies with the
    // object.
    QTimer::singleShot(delayMs, this, [this, out] {
        --answersDue_;
        send(noise() + out);
    });
}

void FaultyReceiver::send(const std::string& bytes)
{
    // A delayed answer can come due after the hang-up.
    if (hungUp_ || !pty_->isOpen())
        return;
    size_t done = 0;
    while (done < bytes.size()) {
        const long n = pty_->writeSome(bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;  // a full pty means the panel stopped reading: what is lost is lost
        done += static_cast<size_t>(n);
    }
    if (onAnswerSent)
        onAnswerSent(bytes);
}

std::string FaultyReceiver::noise()
{
    // Every other answer on average comes clean, so that some get through.
    if (noiseBytes <= 0 || std::bernoulli_distribution(0.5)(random_))
        return {};
    // Both ends are included: with noiseBytes 8, the count is 0 to 8.
    std::uniform_int_distribution<int> count(0, noiseBytes);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(static_cast<size_t>(count(random_)), '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(random_));
    return bytes;
}
