// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelLink.h"

#include <algorithm>
#include <utility>

LinkEngine::LinkEngine(LinkProfile profile, PortIO& port, Clock& clock)
    : profile_(std::move(profile)), port_(port), clock_(clock)
{
    reset();
}

void LinkEngine::reset()
{
    link_.tickBusy = false;
    link_.nextCommand.clear();
    link_.linkState = LinkState::Idle;
    link_.sentAt = clock_.now();
    link_.pollStep = profile_.firstStep;
    link_.queueRead = 0;
    link_.queueWrite = 0;
    networkTurn_ = true;
    pageLines_ = pageLineBudget();
    pollInSlot_ = false;
    heldSince_.reset();
}

void LinkEngine::setSilent(bool silent)
{
    if (silent_ == silent)
        return;
    silent_ = silent;
    if (onSilenceChanged)
        onSilenceChanged(silent);
}

void LinkEngine::clearSilence() { setSilent(false); }

int LinkEngine::queuedCount() const
{
    return (link_.queueWrite - link_.queueRead + PanelLink::QueueSize) % PanelLink::QueueSize;
}

void LinkEngine::addCommand(const std::string& command)
{
    // A full ring keeps what waits and drops the newcomer; letting the write position
    // catch up with the read position would make 99 waiting commands vanish.
    if (queuedCount() == PanelLink::QueueSize - 1)
        return;
    link_.commandQueue[link_.queueWrite] = command;
    link_.queueWrite = (link_.queueWrite + 1) % PanelLink::QueueSize;
}

namespace {

// The send slot or ring entry that holds a command not yet sent; null when none does.
template <class Link> auto* FindWaiting(Link& link, const std::string& command)
{
    decltype(&link.nextCommand) none = nullptr;
    if (command.empty())
        return none;
    if (link.nextCommand == command)
        return &link.nextCommand;
    for (int i = link.queueRead; i != link.queueWrite; i = (i + 1) % PanelLink::QueueSize)
        if (link.commandQueue[i] == command)
            return &link.commandQueue[i];
    return none;
}

}  // namespace

bool LinkEngine::isWaiting(const std::string& command) const { return FindWaiting(link_, command) != nullptr; }

bool LinkEngine::replaceWaiting(const std::string& old, const std::string& now)
{
    std::string* slot = FindWaiting(link_, old);
    if (slot)
        *slot = now;
    return slot != nullptr;
}

void LinkEngine::writeCommand(const std::string& command)
{
    if (port_.isOpen()) {
        port_.write(command + '\r');
        if (onSent)
            onSent(command);
    } else if (onNoPort) {
        onNoPort();
    }
}

void LinkEngine::handleLine(const std::string& line)
{
    if (link_.linkState == LinkState::AwaitingEcho && line == link_.pendingCommand) {
        link_.linkState = LinkState::AwaitingReply;
        if (onEcho)
            onEcho();
    } else if (link_.linkState == LinkState::AwaitingReply) {
        link_.linkState = LinkState::Idle;
        if (onReply)
            onReply(link_.pendingCommand, line);
    }
}

namespace {

// Length of the line that starts at `begin`, without the LF left from the line before.
std::size_t LineLength(const std::string& buf, std::size_t begin, std::size_t end)
{
    return begin < end && buf[begin] == '\n' ? end - begin - 1 : end - begin;
}

}  // namespace

int LinkEngine::takeLines()
{
    // Walk the buffer with an offset and drop the consumed front once, so a large
    // read costs time linear in its size.
    std::string& buf = link_.rxBuffer;
    std::size_t pos = 0;
    int taken = 0;
    std::string line;
    for (;;) {
        const auto cr = buf.find('\r', pos);
        if (cr == std::string::npos)
            break;
        std::size_t begin = pos;
        const bool tooLong = LineLength(buf, begin, cr) > PanelLink::MaxLineBytes;
        if (begin < cr && buf[begin] == '\n')
            ++begin;
        // The CR and the one character after it (the LF of a CR LF pair) go.
        pos = cr + 2 <= buf.size() ? cr + 2 : buf.size();
        if (droppingLine_) {
            droppingLine_ = false;  // the end of a line already cut
            continue;
        }
        if (tooLong) {
            if (onLineTooLong)
                onLineTooLong(buf.substr(begin, PanelLink::MaxLineBytes));
            continue;
        }
        line.assign(buf, begin, cr - begin);
        handleLine(line);
        ++taken;
    }
    buf.erase(0, pos);
    // Bytes without a line end (a wrong device, a wrong speed, a streaming service) would
    // otherwise pile up for as long as they come.
    if (droppingLine_) {
        buf.clear();
    } else if (LineLength(buf, 0, buf.size()) > PanelLink::MaxLineBytes) {
        droppingLine_ = true;
        if (onLineTooLong)
            onLineTooLong(buf.substr(buf[0] == '\n' ? 1 : 0, PanelLink::MaxLineBytes));
        buf.clear();
        buf.shrink_to_fit();
    }
    return taken;
}

void LinkEngine::tick()
{
    if (!isPortChosen || !isPortChosen() || link_.tickBusy)
        return;
    link_.tickBusy = true;

    const bool received = port_.bytesWaiting() > 0;
    if (received) {
        link_.rxBuffer += port_.readAll();
        if (takeLines() > 0) {
            lastLineAt_ = clock_.now();
            setSilent(false);
        }
    }
    if (link_.linkState != LinkState::Idle) {
        heldSince_.reset();
        watchTheCommand();
    } else {
        sendWhenFree(received);
    }

    if (link_.nextCommand.empty() && link_.queueRead != link_.queueWrite) {
        link_.nextCommand = link_.commandQueue[link_.queueRead];
        link_.queueRead = (link_.queueRead + 1) % PanelLink::QueueSize;
    }
    link_.tickBusy = false;
}

void LinkEngine::watchTheCommand()
{
    // Counted from the send, whatever arrives: a line that never falls quiet must not
    // hold the command forever.
    const double now = clock_.now();
    if (now - link_.sentAt > replyTimeout) {
        link_.linkState = LinkState::Idle;
        if (onGiveUp)
            onGiveUp(link_.pendingCommand);
        return;
    }
    const double heard = std::max(link_.sentAt, lastLineAt_);
    if (port_.isOpen() && now - heard > silenceLimit && noAnswerToldFor_ != link_.sentAt) {
        noAnswerToldFor_ = link_.sentAt;
        setSilent(true);
        if (onNoAnswer)
            onNoAnswer();
    }
}

void LinkEngine::sendWhenFree(bool received)
{
    // Bytes still arriving may be the tail of a late reply: the next command waits for a
    // tick with nothing waiting, but not for ever.
    if (!received) {
        heldSince_.reset();
        sendNext();
        return;
    }
    const double now = clock_.now();
    if (!heldSince_) {
        heldSince_ = now;
        return;
    }
    if (now - *heldSince_ > sendHoldLimit) {
        sendNext();
        if (link_.linkState != LinkState::Idle)
            heldSince_.reset();
    }
}

void LinkEngine::sendNext()
{
    // A network line takes its turn ahead of the poll in the slot, never ahead of a
    // command of the user's; it is taken only now, with the wire free.
    std::string command;
    if (networkTurn_ && takeNetworkCommand && port_.isOpen() && (link_.nextCommand.empty() || pollInSlot_)
        && queuedCount() == 0) {
        command = takeNetworkCommand();
        if (!command.empty()) {
            networkTurn_ = false;
            writeCommand(command);
            awaitEcho(command);
            return;
        }
    }
    // A page's operation queues its lines behind the poll in the slot; with none there,
    // its first line goes on this free wire.
    if (pageLines_ > 0 && takePageOperation && port_.isOpen() && (link_.nextCommand.empty() || pollInSlot_)
        && queuedCount() == 0 && takePageOperation()) {
        pageLines_ -= std::max(1, queuedCount());
        if (link_.nextCommand.empty() && queuedCount() > 0) {
            link_.nextCommand = link_.commandQueue[link_.queueRead];
            link_.queueRead = (link_.queueRead + 1) % PanelLink::QueueSize;
        }
    }
    if (link_.nextCommand.empty())
        return;
    command = link_.nextCommand;
    writeCommand(command);
    link_.nextCommand.clear();
    pollInSlot_ = false;
    awaitEcho(command);
}

int LinkEngine::pageLineBudget() const
{
    // A line takes a tick to go out and one for its echo and reply.
    const int linesPerPoll = kPollPeriodMs / (2 * std::max(1, profile_.tickPeriodMs));
    return std::max(1, linesPerPoll - 1);
}

void LinkEngine::awaitEcho(const std::string& command)
{
    link_.pendingCommand = command;
    link_.sentAt = clock_.now();
    link_.linkState = LinkState::AwaitingEcho;
}

void LinkEngine::pollTick()
{
    if (!link_.nextCommand.empty())
        return;
    // Whether or not this step sends a poll, the network may have the next free wire.
    networkTurn_ = true;
    pageLines_ = pageLineBudget();
    const bool pollFrequencies = isFrequencyPolling && isFrequencyPolling();
    int& step = link_.pollStep;
    if (const PollStep* at = profile_.step(step)) {
        const bool suspended = at->frequency && !pollFrequencies;
        if (suspended && profile_.waitOnSuspendedStep)
            return;
        if (!suspended) {
            link_.nextCommand = at->command;
            pollInSlot_ = true;
        }
    }
    if (step == profile_.fullReadStep && onFullReadDone)
        onFullReadDone();
    step = step + 1 > profile_.lastStep() ? profile_.loopStep : step + 1;
}
