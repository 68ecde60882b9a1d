// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The network clients' way to the receiver: every request becomes command lines that the
// open window's link takes one at a time, one between two poll steps and never ahead of
// a click, so the link's rules hold for them too. A get is answered from what the polls
// read when that is younger than one poll cycle and no set of that value is on its way
// (else the receiver is asked after the set); a set is answered once the receiver's
// reply to it came ("NG": refused) or the link gave it up. Only a few requests wait, each
// for a bounded time: the rest are answered as timed out at once, so a crowd of clients
// learns quickly instead of after a silent minute; so is every request while the receiver
// does not answer. During a window switch requests wait for the next window's link.
// What the polls read is the window's receiver's state, and the backend notes when each
// side's fact was read; a reply or a give-up is the request's whose line is about the
// same side and fact, read or set.
#include "PacedRequest.h"
#include "ReceiverState.h"
#include "RigBackend.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LinkDriver;

class RigLinkBackend : public QObject, public RigBackend {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;
    // A polled value younger than this answers a get: one poll cycle of a side (1 s),
    // and the ticks a poll waits for and takes (up to 400 ms in the front panel window),
    // so that a client asking steadily never waits for a poll that is about to come.
    static constexpr std::chrono::milliseconds Freshness{1500};
    // Requests waiting for the receiver at once; one more is answered as timed out. A
    // flooded front panel link takes a network line a second, so the last of them, a set
    // and its read-back, still goes out within 8 s.
    static constexpr std::size_t MaxWaiting = 4;
    // A request not answered by then (a silent receiver, a crowd ahead of it) is answered
    // as timed out, at the latest one check later: before the usual client gives up on its
    // own (Hamlib's NET rigctl after 10 s) and reads this late answer as the next one's.
    static constexpr std::chrono::seconds Patience{9};
    static constexpr std::chrono::milliseconds PatienceCheck{250};

    explicit RigLinkBackend(QObject* parent = nullptr);
    ~RigLinkBackend() override;

    // The open window's driver; requests wait while none is attached.
    void attach(LinkDriver* driver);
    void detach();

    void getFrequency(int side, FrequencyDone done) override;
    void setFrequency(int side, long long hz, Done done) override;
    void getMode(int side, ModeDone done) override;
    void setMode(int side, RigMode mode, Done done) override;
    void getLevel(int side, RigLevel level, LevelDone done) override;
    void setLevel(int side, RigLevel level, double fraction, Done done) override;
    bool powered() const override;

    // Answers the requests waiting longer than Patience; a timer calls it every
    // PatienceCheck while any waits.
    void checkPatience();
    // Where the backend reads the time; default: the steady clock.
    void setClock(std::function<Clock::time_point()> now) { now_ = std::move(now); }

    // Each request as it is put to the receiver, for the line log.
    std::function<void(const std::string& what)> onRequest;
    // Whether the windows poll the frequencies (the links' polling switch): while they do
    // not, a set frequency is read back for the window. Default: they do.
    std::function<bool()> frequencyPolling = [] { return true; };

private:
    // A query's answer: Ok with the side's state, which holds the value its reply told.
    using Read = std::function<void(RigOutcome, const SideState& told)>;
    struct Pending {
        PacedRequest request;
        Done done;
        bool issued = false;  // its line went to the link
        Clock::time_point since;
    };
    // When a reply last told a side's fact, and whether it held a value of its kind.
    struct Seen {
        Clock::time_point at;
        bool valueRead = false;
    };

    // Answers from a fresh read of the fact, else asks the receiver.
    void ask(int side, rx::Query fact, Read done);
    // Waits for its turn on the link, then for the reply to the request's line.
    void put(PacedRequest request, Done done);
    // The next line for the link: read-backs of requests sent, then the oldest request.
    std::string take();
    void noted(const ReplyNews& news);
    void finishIssued(const std::optional<RequestSubject>& subject, RigOutcome outcome);
    void failIssued();
    void timeOutWhere(const std::function<bool(const Pending&)>& which);
    std::optional<Seen>& seen(Side side, rx::Query fact);
    // The attached driver's port is open and its receiver answers.
    bool reachable() const;

    QPointer<LinkDriver> driver_;
    int observer_ = 0;  // the backend's number with the driver's receiver
    std::deque<std::shared_ptr<Pending>> pending_;
    std::deque<std::string> readBacks_;
    std::array<std::array<std::optional<Seen>, kFactCount>, 2> seen_;
    QTimer patience_;
    std::function<Clock::time_point()> now_ = [] { return Clock::now(); };
};
