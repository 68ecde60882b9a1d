// SPDX-License-Identifier: GPL-3.0-or-later
#include "RigLinkBackend.h"

#include "LinkDriver.h"
#include "ReceiverReply.h"
#include "RigValues.h"

#include <algorithm>
#include <utility>

RigLinkBackend::RigLinkBackend(QObject* parent) : QObject(parent)
{
    patience_.setInterval(PatienceCheck);
    connect(&patience_, &QTimer::timeout, this, &RigLinkBackend::checkPatience);
}

RigLinkBackend::~RigLinkBackend() { detach(); }

void RigLinkBackend::attach(LinkDriver* driver)
{
    detach();
    driver_ = driver;
    if (!driver_)
        return;
    // The driver hands its receiver every reply before the backend hears of it, so what a
    // reply told is in the receiver's state, and noted here, when its request is answered.
    observer_ = driver_->receiver().observe([this](const ReplyNews& news) { noted(news); });
    connect(driver_, &LinkDriver::replyReceived, this, [this](const std::string& command, const std::string& reply) {
        finishIssued(SubjectOf(command), rx::Refused(reply) ? RigOutcome::Refused : RigOutcome::Ok);
    });
    connect(driver_, &LinkDriver::commandGivenUp, this,
            [this](const std::string& command) { finishIssued(SubjectOf(command), RigOutcome::TimedOut); });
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
        driver_->receiver().forget(observer_);
    }
    driver_ = nullptr;
    // The window goes (a switch): a command on its wire goes with it; the next window's
    // link puts the request again, and reads the receiver afresh itself.
    for (const auto& p : pending_)
        p->issued = false;
    readBacks_.clear();
    seen_ = {};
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
            readBacks_.insert(readBacks_.end(), p->request.readBacks.begin(), p->request.readBacks.end());
            return p->request.line;
        }
    }
    return {};
}

void RigLinkBackend::put(PacedRequest request, Done done)
{
    // No port to talk through (none chosen, or the cable is out), a receiver that does not
    // answer, or enough waiting already: say so at once.
    if ((driver_ && !reachable()) || pending_.size() >= MaxWaiting) {
        done(RigOutcome::TimedOut);
        return;
    }
    if (onRequest)
        onRequest(request.line);
    auto p = std::make_shared<Pending>();
    p->request = std::move(request);
    p->done = std::move(done);
    p->since = now_();
    pending_.push_back(p);
    if (!patience_.isActive())
        patience_.start();
}

void RigLinkBackend::ask(int side, rx::Query fact, Read done)
{
    const Side at = SideAt(side);
    // A reply that held no value of its kind is no answer the client could use.
    const auto answer = [this, at, fact, done](RigOutcome outcome) {
        const std::optional<Seen>& read = seen(at, fact);
        if (outcome == RigOutcome::Ok && !(driver_ && read && read->valueRead))
            outcome = RigOutcome::Refused;
        done(outcome, outcome == RigOutcome::Ok ? driver_->receiver().state().side(at) : SideState{});
    };
    // A set of this value still on its way (its client may not even wait for the answer)
    // outdates every poll: the query goes to the receiver behind it.
    const RequestSubject setting{at, fact, true};
    const bool setOnItsWay = std::any_of(pending_.begin(), pending_.end(),
                                         [&setting](const auto& p) { return p->request.subject == setting; });
    const std::optional<Seen>& read = seen(at, fact);
    if (!setOnItsWay && read && now_() - read->at < Freshness) {
        answer(RigOutcome::Ok);
        return;
    }
    put(PacedQuery(at, fact), answer);
}

void RigLinkBackend::noted(const ReplyNews& news)
{
    if (news.fact)
        seen(news.side, *news.fact) = Seen{now_(), news.valueRead};
}

std::optional<RigLinkBackend::Seen>& RigLinkBackend::seen(Side side, rx::Query fact)
{
    return seen_[static_cast<std::size_t>(SideIndex(side))][static_cast<std::size_t>(fact)];
}

void RigLinkBackend::finishIssued(const std::optional<RequestSubject>& subject, RigOutcome outcome)
{
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if ((*it)->issued && subject == (*it)->request.subject) {
            const auto p = *it;
            pending_.erase(it);
            // A poll answered while the set was on its way tells the value from before it.
            const RequestSubject& about = p->request.subject;
            if (about.setting)
                seen(about.side, about.fact).reset();
            p->done(outcome);
            return;
        }
    }
}

void RigLinkBackend::failIssued()
{
    seen_ = {};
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
        p->done(RigOutcome::TimedOut);
}

void RigLinkBackend::getFrequency(int side, FrequencyDone done)
{
    ask(side, rx::Query::Frequency,
        [done](RigOutcome outcome, const SideState& told) { done(outcome, told.frequencyHz.value_or(0)); });
}

void RigLinkBackend::setFrequency(int side, long long hz, Done done)
{
    auto request = PacedTuning(SideAt(side), hz, frequencyPolling());
    if (!request) {
        done(RigOutcome::Refused);
        return;
    }
    put(std::move(*request), std::move(done));
}

void RigLinkBackend::getMode(int side, ModeDone done)
{
    ask(side, rx::Query::Mode,
        [done](RigOutcome outcome, const SideState& told) { done(outcome, told.mode.value_or(RigMode::FM)); });
}

void RigLinkBackend::setMode(int side, RigMode mode, Done done)
{
    put(PacedModeSetting(SideAt(side), mode), std::move(done));
}

void RigLinkBackend::getLevel(int side, RigLevel level, LevelDone done)
{
    const bool volume = level == RigLevel::Volume;
    ask(side, volume ? rx::Query::Volume : rx::Query::Squelch,
        [done, volume, level](RigOutcome outcome, const SideState& told) {
            done(outcome, BarFraction((volume ? told.volume : told.squelch).value_or(0), BarMax(level)));
        });
}

void RigLinkBackend::setLevel(int side, RigLevel level, double fraction, Done done)
{
    put(PacedLevelSetting(SideAt(side), level, BarValue(fraction, BarMax(level))), std::move(done));
}

bool RigLinkBackend::reachable() const { return driver_->port().isOpen() && !driver_->receiverSilent(); }

bool RigLinkBackend::powered() const { return driver_ && reachable(); }
