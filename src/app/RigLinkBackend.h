#pragma once
// The network clients' way to the receiver: every request becomes command lines queued
// with the open window's addCommand, so the link's rules hold for them too (one command
// on the wire, queue ahead of polls). A get is answered from what the polls read when
// that is younger than one poll cycle; a set is answered once the receiver's reply to it
// came ("NG": refused) or the link gave it up. During a window switch requests wait for
// the next window's link.
#include "RigBackend.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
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
    // A request whose command neither got its reply nor was given up by then (dropped
    // from a full queue, say) is answered as timed out.
    static constexpr std::chrono::seconds Patience{65};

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

    // Each request as it is put to the receiver, for the line log.
    std::function<void(const std::string& what)> onRequest;

private:
    using Reply = std::function<void(RigOutcome, const std::string& reply)>;
    struct Pending {
        std::vector<std::string> lines;  // queued in this order
        std::string awaited;             // the command whose reply answers the request
        std::string invalidates;         // a set: the query whose earlier replies it outdates
        Reply done;
        bool issued = false;
        Clock::time_point since;
    };

    // Answers from a fresh polled value of query, else queues lines and waits for awaited.
    void ask(const std::string& query, Reply done);
    void put(std::vector<std::string> lines, const std::string& awaited, Reply done,
             const std::string& invalidates = {});
    void issue(Pending& p);
    void replied(const std::string& command, const std::string& reply);
    void finishFirst(const std::string& command, RigOutcome outcome, const std::string& reply);
    void failIssued();
    void checkPatience();
    void timeOutWhere(const std::function<bool(const Pending&)>& which);

    QPointer<LinkDriver> driver_;
    std::deque<std::shared_ptr<Pending>> pending_;
    struct Seen {
        std::string reply;
        Clock::time_point at;
    };
    std::map<std::string, Seen> seen_;  // the last reply to each query
    QTimer patience_;
};
