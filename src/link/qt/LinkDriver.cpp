// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkDriver.h"

#include "LineLogFeed.h"

#include "LocalOrNetworkPort.h"
#include "SteadyClock.h"

#include <QPointer>

#include <cstdio>
#include <string>
#include <utility>

LinkServices LinkServices::defaults(LinkServices given)
{
    if (!given.makePort)
        given.makePort = [folder = given.portLinksFolder] { return std::make_unique<LocalOrNetworkPort>(folder); };
    if (!given.notify)
        given.notify = [](LinkMessage message) {
            std::fputs(message == LinkMessage::NoPort ? "vqr30-panel: no port is chosen\n"
                                                      : "vqr30-panel: the port cannot be used\n",
                       stderr);
        };
    if (!given.notifyWithLine)
        given.notifyWithLine = [notify = given.notify](LinkMessage message, const QString& line) {
            if (!line.isEmpty())
                std::fprintf(stderr, "vqr30-panel: %s\n", qPrintable(line));
            notify(message);
        };
    if (!given.portChoice || !given.setPortChoice) {
        auto own = std::make_shared<PortChoice>();
        given.portChoice = [own] { return *own; };
        given.setPortChoice = [own](PortChoice choice) { *own = choice; };
    }
    if (!given.frequencyPolling)
        given.frequencyPolling = [] { return true; };
    if (!given.dismiss)
        given.dismiss = [] {};
    if (!given.afterMessage)
        given.afterMessage = [](const std::function<void()>& then) { then(); };
    if (!given.lineLog)
        given.lineLog = std::make_shared<LineLog>();
    if (!given.clock)
        given.clock = std::make_shared<SteadyClock>();
    return given;
}

LinkServices LinkServices::defaults(const QString& folder, LinkServices given)
{
    given.portLinksFolder = folder;
    return defaults(std::move(given));
}

LinkServices LinkServices::defaults(const QString& folder) { return defaults(folder, LinkServices{}); }

LinkDriver::LinkDriver(LinkProfile profile, LinkServices services, QObject* parent)
    : QObject(parent), services_(LinkServices::defaults(std::move(services)))
{
    port_ = services_.makePort();
    engine_ = std::make_unique<LinkEngine>(std::move(profile), *port_, *services_.clock);
    engine_->isPortChosen = [this] { return services_.portChoice().chosen; };
    engine_->isFrequencyPolling = [this] { return services_.frequencyPolling(); };
    engine_->onNoPort = [this] { noPort(); };
    engine_->onReply = [this](const std::string& command, const std::string& reply) {
        emit replyReceived(command, reply);
    };
    engine_->onEcho = [this] { emit echoSeen(); };
    engine_->onSent = [this](const std::string& command) { emit commandSent(command); };
    engine_->onGiveUp = [this](const std::string& command) { emit commandGivenUp(command); };
    engine_->onFullReadDone = [this] { emit fullReadDone(); };
    engine_->onLineTooLong = [this](const std::string& start) { emit lineTooLong(start); };
    engine_->onSilenceChanged = [this](bool silent) { emit receiverSilenceChanged(silent); };
    // Dropped from the event loop, not from inside the tick that noticed.
    engine_->onNoAnswer = [this] {
        if (port_->leadsOverNetwork())
            QMetaObject::invokeMethod(this, &LinkDriver::dropSilentConnection, Qt::QueuedConnection);
    };
    port_->onOpened = [this] { openSucceeded(); };
    port_->onFailed = [this](const std::string& reason) { openFailed(reason); };
    port_->onVanished = [this] {
        // Whatever the receiver did before, the caption now says the port went away.
        engine_->clearSilence();
        portLost(true);
    };
    port_->onNotice = [this](const std::string& line) { emit portNotice(QString::fromStdString(line)); };
    connect(&reconnect_, &QTimer::timeout, this, &LinkDriver::tryReconnect);
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, [this] { openPicked(settleFor_); });
    FeedLineLog(services_.lineLog, *this);
    receiver_ = std::make_unique<Receiver>(*engine_);
    connect(this, &LinkDriver::replyReceived, this,
            [this](const std::string& command, const std::string& reply) { receiver_->takeReply(command, reply); });
    connect(this, &LinkDriver::linkReset, this, [this] { receiver_->forgetState(); });
    // No interval and not started: nothing fires before the first successful open.
    connect(&tickTimer_, &QTimer::timeout, this, [this] { engine_->tick(); });
    // Polls go only to an open port: into a vanished one they would only raise the no-port
    // box, again and again, while the driver waits for the device.
    connect(&pollTimer_, &QTimer::timeout, this, [this] {
        if (port_->isOpen())
            engine_->pollTick();
    });
}

LinkDriver::~LinkDriver()
{
    port_->onOpened = nullptr;
    port_->onFailed = nullptr;
    port_->onVanished = nullptr;
    port_->onNotice = nullptr;
    // Nothing is told any more: the listeners may be gone before their driver.
    blockSignals(true);
    shutdown();
}

void LinkDriver::pickPort(int index)
{
    stopWaiting();            // the user's pick wins over the wait for a vanished device
    engine_->clearSilence();  // a receiver not heard from yet is not silent
    emit portChoiceChanged(index);
    if (index > 0)
        openPort(index);
}

void LinkDriver::notify(LinkMessage message)
{
    messageOpen_ = true;
    services_.notify(message);
    afterMessage([this] { messageOpen_ = false; });
}

void LinkDriver::notifyWithLine(LinkMessage message, const QString& line)
{
    messageOpen_ = true;
    services_.notifyWithLine(message, line);
    afterMessage([this] { messageOpen_ = false; });
}

void LinkDriver::afterMessage(std::function<void()> then)
{
    services_.afterMessage([driver = QPointer<LinkDriver>(this), then = std::move(then)] {
        if (driver)
            then();
    });
}

void LinkDriver::resetLink()
{
    engine_->reset();
    emit linkReset();
}

void LinkDriver::closePort()
{
    port_->close();
    emit portClosed();
}

void LinkDriver::openPort(int n)
{
    // The latest pick wins over a pause or an open still under way.
    ++openCalls_;
    settle_.stop();
    opening_ = Opening::None;
    if (port_->isOpen()) {
        tickTimer_.stop();
        pollTimer_.stop();
        resetLink();
        closePort();
        // The device gets a moment before it is opened again.
        if (services_.settleMs > 0) {
            settleFor_ = n;
            settle_.start(services_.settleMs);
            return;
        }
    } else if (portLost_) {
        // Clicks made while a vanished port was waited for must not retune the receiver
        // now; those made before any port was open are what the user wants sent.
        engine_->reset();
    }
    openPicked(n);
}

void LinkDriver::openPicked(int n)
{
    portLost_ = false;
    startOpening(Opening::Pick, n);
}

void LinkDriver::startOpening(Opening purpose, int n)
{
    port_->setDTREnable(true);
    port_->setRTSEnable(true);
    // Set first: a port that opens at once tells before open() returns.
    opening_ = purpose;
    if (purpose == Opening::Reconnect)
        port_->reopenVanished(PortAddress{n}, kReceiverLine);  // only the device that vanished
    else
        port_->open(PortAddress{n}, kReceiverLine);
}

void LinkDriver::openSucceeded()
{
    const Opening purpose = std::exchange(opening_, Opening::None);
    const int n = port_->address().number;
    switch (purpose) {
    case Opening::Pick:
    case Opening::Load:
        startLink(n);
        break;
    case Opening::Reconnect:
        resumeLink();
        break;
    case Opening::None:
        break;
    }
}

void LinkDriver::openFailed(const std::string& reason)
{
    const Opening purpose = std::exchange(opening_, Opening::None);
    switch (purpose) {
    case Opening::Pick: {
        // Forget the port before the box: ticks still running behind it (after a vanished
        // device) then stay quiet instead of stacking the no-port message on top.
        services_.setPortChoice(PortChoice::None());
        notifyWithLine(LinkMessage::PortUnusable, QString::fromStdString(reason));
        const unsigned call = openCalls_;
        afterMessage([this, call] {
            if (call == openCalls_)  // not closed, nor another port picked, behind the box
                pickPort(0);
        });
        break;
    }
    case Opening::Load: {
        // Still away: waited for as after a pull in this window.
        const int n = port_->address().number;
        portLost_ = true;
        tickTimer_.start(engine_->profile().tickPeriodMs);
        pollTimer_.start(kPollPeriodMs);
        startWaiting(n);
        break;
    }
    case Opening::Reconnect:  // tried again at the next period
    case Opening::None:
        break;
    }
}

void LinkDriver::startLink(int n)
{
    tickTimer_.start(engine_->profile().tickPeriodMs);
    pollTimer_.start(kPollPeriodMs);
    services_.setPortChoice(PortChoice::Port(n));
    emit portOpened(n);
}

void LinkDriver::portLost(bool vanished)
{
    portLost_ = true;
    resetLink();
    if (vanished)
        emit portVanished();
    else
        emit portClosed();
    startWaiting(port_->address().number);
}

void LinkDriver::dropSilentConnection()
{
    if (!engine_->receiverSilent() || !port_->isOpen() || !port_->leadsOverNetwork())
        return;
    // The silence stays: the caption keeps saying the receiver does not answer while the
    // connection is made again, and until a line comes through it.
    port_->close();
    portLost(false);
}

void LinkDriver::startWaiting(int n)
{
    if (n < 1)
        return;
    waitingFor_ = n;
    noPortShown_ = false;
    reconnect_.start(ReconnectPeriodMs);
    emit waitingForPort(n);
}

void LinkDriver::stopWaiting()
{
    if (waitingFor_ == 0)
        return;
    waitingFor_ = 0;
    reconnect_.stop();
    if (opening_ == Opening::Reconnect) {
        opening_ = Opening::None;
        port_->close();
    }
    emit waitingForPort(0);
}

void LinkDriver::tryReconnect()
{
    if (waitingFor_ == 0 || port_->isOpen() || opening_ != Opening::None)
        return;
    startOpening(Opening::Reconnect, waitingFor_);
}

void LinkDriver::resumeLink()
{
    const int n = waitingFor_;
    // As a pick of the port would: clicks made while it was gone are dropped.
    engine_->reset();
    portLost_ = false;
    startLink(n);
    stopWaiting();
    // A no-port box still open says what no longer holds.
    if (messageOpen_)
        services_.dismiss();
    // The first poll goes with the next tick rather than half a second later: the user
    // sees the receiver back about when it is.
    engine_->pollTick();
}

void LinkDriver::noPort()
{
    // While the driver waits for a vanished device, the box comes once, not at every poll.
    if (waitingFor_ != 0) {
        if (noPortShown_)
            return;
        noPortShown_ = true;
    }
    notify(LinkMessage::NoPort);
}

void LinkDriver::loadPort()
{
    const int n = services_.portChoice().port;
    if (n < 1 || n != services_.stillWaitingFor) {
        pickPort(n);
        return;
    }
    // The device is only unplugged: pick it as the window before did, and if it is still
    // away, wait for it as after a pull in this window.
    emit portChoiceChanged(n);
    startOpening(Opening::Load, n);
}

void LinkDriver::shutdown()
{
    ++openCalls_;
    settle_.stop();
    opening_ = Opening::None;
    stopWaiting();
    engine_->clearSilence();
    if (port_->isOpen())
        closePort();
    else if (port_->opening())
        port_->close();  // a connection still being made
    tickTimer_.stop();
    pollTimer_.stop();
}
