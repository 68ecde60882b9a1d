#pragma once
// The link record of one panel window and the engine that runs it: the send queue,
// the poll cycles and the link tick that sends one command at a time and pairs the
// echo and reply with it.
#include "PortIO.h"

#include <array>
#include <functional>
#include <string>

enum class WindowKind { FrontPanel, Tables };

struct PanelLink {
    static constexpr int QueueSize = 100;

    std::string rxBuffer;
    int linkState = 0;  // 0 idle, 1 awaiting echo, 2 awaiting reply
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
    LinkEngine(WindowKind kind, PortIO& port, Clock& clock);

    WindowKind kind() const { return kind_; }
    PanelLink& link() { return link_; }
    const PanelLink& link() const { return link_; }

    // Called with (pendingCommand, reply line) for every completed reply.
    std::function<void(const std::string& command, const std::string& reply)> onReply;
    // Echo seen: the tables window toggles its activity indicator.
    std::function<void()> onEcho;
    // A command was to be written while no port was open.
    std::function<void()> onNoPort;
    // The tables window's poll step 13 (end of the full read) readies the mute button.
    std::function<void()> onFullReadDone;

    // More than this many seconds without a reply abandons the command.
    double replyTimeout = 60.0;

    // Load values: everything but rxBuffer and pendingCommand, which a reopen keeps.
    void reset();

    void addCommand(const std::string& command);
    void vqCommand(const std::string& command);
    int queuedCount() const;

    void tick();      // Timer1
    void pollTick();  // Timer2

    static int pollStartStep(WindowKind kind) { return kind == WindowKind::Tables ? -2 : 0; }
    static int tickPeriodMs(WindowKind kind) { return kind == WindowKind::Tables ? 50 : 200; }
    static constexpr int PollPeriodMs = 500;

private:
    void takeLines();
    void handleLine(const std::string& line);

    WindowKind kind_;
    PortIO& port_;
    Clock& clock_;
    PanelLink link_;
};

// Numeric value of ComPort, as the tick's entry test and the window load read it.
double ComPortValue();
