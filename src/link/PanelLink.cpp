// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelLink.h"

#include "TextValue.h"

#include <utility>

bool PortChosen(const std::string& comPort) { return NumberValue(comPort) >= 1; }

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
    pollInSlot_ = false;
}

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

void LinkEngine::vqCommand(const std::string& command)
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

void LinkEngine::takeLines()
{
    // Walk the buffer with an offset and drop the consumed front once, so a large
    // read costs time linear in its size.
    std::string& buf = link_.rxBuffer;
    std::size_t pos = 0;
    std::string line;
    for (;;) {
        const auto cr = buf.find('\r', pos);
        if (cr == std::string::npos)
            break;
        std::size_t begin = pos;
        if (begin < cr && buf[begin] == '\n')
            ++begin;
        line.assign(buf, begin, cr - begin);
        // The CR and the one character after it (the LF of a CR LF pair) go.
        pos = cr + 2 <= buf.size() ? cr + 2 : buf.size();
        handleLine(line);
    }
    buf.erase(0, pos);
}

void LinkEngine::tick()
{
    if (!isPortChosen || !isPortChosen() || link_.tickBusy)
        return;
    link_.tickBusy = true;

    if (port_.bytesWaiting() > 0) {
        link_.rxBuffer += port_.readAll();
        takeLines();
    } else if (link_.linkState != LinkState::Idle) {
        if (clock_.now() - link_.sentAt > replyTimeout) {
            link_.linkState = LinkState::Idle;
            if (onGiveUp)
                onGiveUp(link_.pendingCommand);
        }
    } else {
        sendNext();
    }

    if (link_.nextCommand.empty() && link_.queueRead != link_.queueWrite) {
        link_.nextCommand = link_.commandQueue[link_.queueRead];
        link_.queueRead = (link_.queueRead + 1) % PanelLink::QueueSize;
    }
    link_.tickBusy = false;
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
            vqCommand(command);
            awaitEcho(command);
            return;
        }
    }
    if (link_.nextCommand.empty())
        return;
    command = link_.nextCommand;
    vqCommand(command);
    link_.nextCommand.clear();
    pollInSlot_ = false;
    awaitEcho(command);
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
