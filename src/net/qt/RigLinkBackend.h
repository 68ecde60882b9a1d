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
// does not answer. During a window switch requests wait
// for the next window's link.
#include "PacedRequest.h"
#include "ReceiverReply.h"
#include "RigBackend.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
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
    using Reply = std::function<void(RigOutcome, const std::string& reply)>;
    // A query's reply read: its value, nothing when it holds none.
    using Read = std::function<void(RigOutcome, std::optional<long long> value)>;
    struct Pending {
        std::string awaited;             // the command whose reply answers the request
        std::vector<std::string> after;  // read-backs for the window, sent after it
        std::string invalidates;         // a set: the query whose earlier replies it outdates
        Reply done;
        bool issued = false;  // awaited went to the link
        Clock::time_point since;
    };

    // Answers from a fresh polled value of the fact, else asks the receiver.
    void ask(int side, rx::Query fact, Read done);
    // Waits for its turn on the link, then for the reply to the request's line.
    void put(PacedRequest request, Reply done);
    // The next line for the link: read-backs of requests sent, then the oldest request.
    std::string take();
    void replied(const std::string& command, const std::string& reply);
    void finishFirst(const std::string& command, RigOutcome outcome, const std::string& reply);
    void failIssued();
    void timeOutWhere(const std::function<bool(const Pending&)>& which);
    // The attached driver's port is open and its receiver answers.
    bool reachable() const;

    QPointer<LinkDriver> driver_;
    std::deque<std::shared_ptr<Pending>> pending_;
    std::deque<std::string> readBacks_;
    struct Seen {
        std::string reply;
        Clock::time_point at;
    };
    std::map<std::string, Seen> seen_;  // the last reply to each query
    QTimer patience_;
    std::function<Clock::time_point()> now_ = [] { return Clock::now(); };
};
