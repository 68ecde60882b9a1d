// SPDX-License-Identifier: GPL-3.0-or-later
#include "RigLinkBackend.h"

#include "LinkDriver.h"
#include "PacedRequest.h"
#include "ReceiverReply.h"
#include "RigValues.h"

#include <algorithm>
#include <utility>

RigLinkBackend::RigLinkBackend(QObject* parent) : QObject(parent)
{
    patience_.setInterval(PatienceCheck);
    connect(&patience_, &QTimer::timeout, this, &RigLinkBackend::checkPatience);
}

void RigLinkBackend::attach(LinkDriver* driver)
{
    detach();
    driver_ = driver;
    if (!driver_)
        return;
    connect(driver_, &LinkDriver::replyReceived, this, &RigLinkBackend::replied);
    connect(driver_, &LinkDriver::commandGivenUp, this,
            [this](const std::string& command) { finishFirst(command, RigOutcome::TimedOut, {}); });
    // A reset drops what the link had queued: those requests are not coming back.
    connect(driver_, &LinkDriver::linkReset, this, &RigLinkBackend::failIssued);
    // A pulled cable: nothing waiting can reach the receiver now, and a client asking
    // just before the pull must not wait out its patience for it.
    connect(driver_, &LinkDriver::portVanished, this, [this] { timeOutWhere([](const Pending&) { return true; }); });
    // So does a receiver that stopped answering: its clients learn it now, not after
    // their patience, and ask again once it answers; the read-backs of their sets and
    // what was read before are of no use then.
    connect(driver_, &LinkDriver::receiverSilenceChanged, this, [this](bool silent) {
        if (!silent)
            return;
        failIssued();
        timeOutWhere([](const Pending&) { return true; });
    });
    connect(driver_, &QObject::destroyed, this, &RigLinkBackend::detach);
    driver_->setNetworkSource([this] { return take(); });
}

void RigLinkBackend::detach()
{
    if (driver_) {
        disconnect(driver_, nullptr, this, nullptr);
        driver_->setNetworkSource(nullptr);
    }
    driver_ = nullptr;
    // The window goes (a switch): a command on its wire goes with it; the next window's
    // link puts the request again, and reads the receiver afresh itself.
    for (const auto& p : pending_)
        p->issued = false;
    readBacks_.clear();
    seen_.clear();
}

std::string RigLinkBackend::take()
{
    if (!readBacks_.empty()) {
        std::string line = std::move(readBacks_.front());
        readBacks_.pop_front();
        return line;
    }
    for (const auto& p : pending_) {
        if (!p->issued) {
            p->issued = true;
            readBacks_.insert(readBacks_.end(), p->after.begin(), p->after.end());
            return p->awaited;
        }
    }
    return {};
}

void RigLinkBackend::put(PacedRequest request, Reply done)
{
    // No port to talk through (none chosen, or the cable is out), a receiver that does not
    // answer, or enough waiting already: say so at once.
    if ((driver_ && !reachable()) || pending_.size() >= MaxWaiting) {
        done(RigOutcome::TimedOut, {});
        return;
    }
    if (onRequest)
        onRequest(request.line);
    auto p = std::make_shared<Pending>();
    p->awaited = std::move(request.line);
    p->after = std::move(request.readBacks);
    p->invalidates = std::move(request.outdates);
    p->done = std::move(done);
    p->since = now_();
    pending_.push_back(p);
    if (!patience_.isActive())
        patience_.start();
}

void RigLinkBackend::ask(int side, rx::Query fact, Read done)
{
    PacedRequest request = PacedQuery(SideAt(side), fact);
    const std::string query = request.line;
    const auto read = [query, done](RigOutcome outcome, const std::string& line) {
        const auto reply = outcome == RigOutcome::Ok ? rx::ReadReply(query, line) : std::nullopt;
        done(outcome, reply ? reply->value : std::nullopt);
    };
    // A set of this value still on its way (its client may not even wait for the answer)
    // outdates every poll: the query goes to the receiver behind it.
    const bool setOnItsWay =
        std::any_of(pending_.begin(), pending_.end(), [&query](const auto& p) { return p->invalidates == query; });
    const auto it = seen_.find(query);
    if (!setOnItsWay && it != seen_.end() && now_() - it->second.at < Freshness) {
        read(RigOutcome::Ok, it->second.reply);
        return;
    }
    put(std::move(request), read);
}

void RigLinkBackend::replied(const std::string& command, const std::string& reply)
{
    seen_[command] = {reply, now_()};
    finishFirst(command, rx::Refused(reply) ? RigOutcome::Refused : RigOutcome::Ok, reply);
}

void RigLinkBackend::finishFirst(const std::string& command, RigOutcome outcome, const std::string& reply)
{
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if ((*it)->issued && (*it)->awaited == command) {
            const auto p = *it;
            pending_.erase(it);
            // A poll answered while the set was on its way tells the value from before it.
            if (!p->invalidates.empty())
                seen_.erase(p->invalidates);
            p->done(outcome, reply);
            return;
        }
    }
}

void RigLinkBackend::failIssued()
{
    seen_.clear();
    readBacks_.clear();
    timeOutWhere([](const Pending& p) { return p.issued; });
}

void RigLinkBackend::checkPatience()
{
    const auto now = now_();
    timeOutWhere([now](const Pending& p) { return now - p.since > Patience; });
    if (pending_.empty())
        patience_.stop();
}

void RigLinkBackend::timeOutWhere(const std::function<bool(const Pending&)>& which)
{
    // Taken out first: an answer may start the client's next request at once.
    std::vector<std::shared_ptr<Pending>> out;
    std::deque<std::shared_ptr<Pending>> keep;
    for (const auto& p : pending_) {
        if (which(*p))
            out.push_back(p);
        else
            keep.push_back(p);
    }
    pending_ = std::move(keep);
    for (const auto& p : out)
        p->done(RigOutcome::TimedOut, {});
}

// A reply that holds no value of its kind is no answer the client could use.
void RigLinkBackend::getFrequency(int side, FrequencyDone done)
{
    ask(side, rx::Query::Frequency, [done](RigOutcome outcome, std::optional<long long> hz) {
        if (outcome != RigOutcome::Ok)
            return done(outcome, 0);
        done(hz ? RigOutcome::Ok : RigOutcome::Refused, hz.value_or(0));
    });
}

void RigLinkBackend::setFrequency(int side, long long hz, Done done)
{
    auto request = PacedTuning(SideAt(side), hz, frequencyPolling());
    if (!request) {
        done(RigOutcome::Refused);
        return;
    }
    put(std::move(*request), [done](RigOutcome outcome, const std::string&) { done(outcome); });
}

void RigLinkBackend::getMode(int side, ModeDone done)
{
    ask(side, rx::Query::Mode, [done, side](RigOutcome outcome, std::optional<long long> position) {
        if (outcome != RigOutcome::Ok)
            return done(outcome, RigMode::FM);
        const auto mode = position ? ModeAt(SideAt(side), static_cast<int>(*position)) : std::nullopt;
        done(mode ? RigOutcome::Ok : RigOutcome::Refused, mode.value_or(RigMode::FM));
    });
}

void RigLinkBackend::setMode(int side, RigMode mode, Done done)
{
    put(PacedModeSetting(SideAt(side), mode), [done](RigOutcome outcome, const std::string&) { done(outcome); });
}

void RigLinkBackend::getLevel(int side, RigLevel level, LevelDone done)
{
    ask(side, level == RigLevel::Volume ? rx::Query::Volume : rx::Query::Squelch,
        [done, level](RigOutcome outcome, std::optional<long long> value) {
            if (outcome != RigOutcome::Ok)
                return done(outcome, 0.0);
            if (!value)
                return done(RigOutcome::Refused, 0.0);
            done(RigOutcome::Ok, BarFraction(static_cast<int>(*value), BarMax(level)));
        });
}

void RigLinkBackend::setLevel(int side, RigLevel level, double fraction, Done done)
{
    put(PacedLevelSetting(SideAt(side), level, BarValue(fraction, BarMax(level))),
        [done](RigOutcome outcome, const std::string&) { done(outcome); });
}

bool RigLinkBackend::reachable() const { return driver_->port().isOpen() && !driver_->receiverSilent(); }

bool RigLinkBackend::powered() const { return driver_ && reachable(); }
