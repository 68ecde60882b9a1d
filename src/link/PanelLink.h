// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link record of one panel window and the engine that runs it: the send queue,
// the poll cycles and the link tick that sends one command at a time and pairs the
// echo and reply with it.
#include "LinkProfile.h"
#include "PortIO.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

enum class LinkState { Idle, AwaitingEcho, AwaitingReply };

struct PanelLink {
    static constexpr int QueueSize = 100;
    // A receiver's line is short: rxBuffer keeps an unfinished line up to this many bytes.
    static constexpr std::size_t MaxLineBytes = 4096;

    std::string rxBuffer;
    LinkState linkState = LinkState::Idle;
    double sentAt = 0;
    std::string nextCommand;
    std::string pendingCommand;
    bool tickBusy = false;
    int pollStep = 0;
    std::array<std::string, QueueSize> commandQueue;
    int queueRead = 0;
    int queueWrite = 0;
};

class LinkEngine {
public:
    LinkEngine(LinkProfile profile, PortIO& port, Clock& clock);

    const LinkProfile& profile() const { return profile_; }
    PanelLink& link() { return link_; }
    const PanelLink& link() const { return link_; }

    // Called with (pendingCommand, reply line) for every completed reply.
    std::function<void(const std::string& command, const std::string& reply)> onReply;
    // Echo seen: the tables window toggles its activity indicator.
    std::function<void()> onEcho;
    // A command was to be written while no port was open.
    std::function<void()> onNoPort;
    // A command went out on the wire; a command on its way got no reply in time.
    std::function<void(const std::string& command)> onSent;
    std::function<void(const std::string& command)> onGiveUp;
    // The poll cycle reached the profile's end of the full read.
    std::function<void()> onFullReadDone;
    // A line grew past PanelLink::MaxLineBytes: told once with its first bytes; the rest
    // of it, up to its line end, is dropped and the line is not taken.
    std::function<void(const std::string& start)> onLineTooLong;
    // A command on its way has heard no line from the receiver for silenceLimit seconds:
    // told once for each such command.
    std::function<void()> onNoAnswer;
    // The receiver fell silent (true), or its next line came (false).
    std::function<void(bool silent)> onSilenceChanged;
    // Where the network clients' lines come from, one at a time: asked when the wire is
    // free, no command of the user's waits, the port is open and a poll step has come
    // since the last line it gave, so that under a flood of requests polls and network
    // lines take turns and a click waits only for the line on the wire. Empty: none waits.
    std::function<std::string()> takeNetworkCommand;
    // Where the web pages' operations come from: asked with the network lines' rules for
    // one operation, which queues its lines through the receiver; true when one did.
    // Between two poll steps the pages have the lines the wire carries in a poll period
    // but one (pageLineBudget), so that five pages tapping at once keep the wire busy and
    // still leave each poll its step, while one page's taps go out at once.
    std::function<bool()> takePageOperation;
    int pageLineBudget() const;

    // What the owner knows: a port is chosen (else ticks do nothing), and frequency
    // polling is on. Unset reads as no.
    std::function<bool()> isPortChosen;
    std::function<bool()> isFrequencyPolling;

    // More than this many seconds without a reply abandons the command.
    double replyTimeout = 60.0;
    // More than this many seconds without a line while a command waits: the receiver is
    // taken as silent until its next line.
    double silenceLimit = 3.0;
    // An idle link waits for a tick with nothing arriving before it sends; bytes arriving
    // on every tick for longer than this no longer hold the next command back.
    double sendHoldLimit = 1.0;

    bool receiverSilent() const { return silent_; }
    // Forgets the silence (another port was picked, the port went away): told as over.
    void clearSilence();

    // Load values: everything but rxBuffer and pendingCommand, which a reopen keeps, and
    // the receiver's silence, which only its next line or clearSilence() ends.
    void reset();

    void addCommand(const std::string& command);
    // Onto the wire at once with its CR, past the queue; with no open port, onNoPort.
    void writeCommand(const std::string& command);
    int queuedCount() const;
    // Whether a command still waits to be sent: in nextCommand or in the ring.
    bool isWaiting(const std::string& command) const;
    // Puts `now` in the place of the first waiting `old`, so a newer value overtakes one
    // not yet sent; false when `old` waits no more.
    bool replaceWaiting(const std::string& old, const std::string& now);

    void tick();      // the link tick, every profile().tickPeriodMs
    void pollTick();  // the next poll, every kPollPeriodMs

private:
    void sendNext();
    void awaitEcho(const std::string& command);
    // Returns the number of lines taken.
    int takeLines();
    void handleLine(const std::string& line);
    void sendWhenFree(bool received);
    void watchTheCommand();
    void setSilent(bool silent);

    LinkProfile profile_;
    PortIO& port_;
    Clock& clock_;
    PanelLink link_;
    bool networkTurn_ = true;
    int pageLines_ = 1;          // what is left of pageLineBudget() until the next poll step
    bool pollInSlot_ = false;    // nextCommand holds a poll, not a command of the user's
    bool droppingLine_ = false;  // the unfinished line grew too long: drop up to its end
    bool silent_ = false;
    double lastLineAt_ = 0;
    // sentAt of the command last told as unanswered, so each is told once.
    std::optional<double> noAnswerToldFor_;
    // Since when an idle link has found bytes arriving on every tick.
    std::optional<double> heldSince_;
};
