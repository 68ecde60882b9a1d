// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One per panel window: owns the window's serial port, its PanelLink engine and the two
// timers (the link tick and the poll), runs the port pick (pickPort, openPort), and
// tells whoever listens what the link does through its signals. Nothing in it waits: a
// port opens, a pause passes and a message is closed while the event loop runs on.
#include "LineLog.h"
#include "LinkProfile.h"
#include "PanelLink.h"
#include "PortChoice.h"
#include "Receiver.h"
#include "SerialPortControl.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

// What the driver has to tell the user; the windows word it.
enum class LinkMessage {
    PortUnusable,  // the picked port does not open
    NoPort,        // a command waits and no port is chosen
};

// What a driver needs from the outside world; tests replace each piece.
struct LinkServices {
    // The folder that holds the COMn links (the settings folder); the default port reads
    // them there.
    QString portLinksFolder;
    // Makes the window's port; default: the real serial port of portLinksFolder.
    std::function<std::unique_ptr<SerialPortControl>()> makePort;
    // Shows one of the messages and returns at once (the windows give a modal box;
    // without one a line goes to stderr).
    std::function<void(LinkMessage message)> notify;
    // Shows a message with an informative line below it (a port's failure reason). A
    // caller that sets only notify gets the message through it.
    std::function<void(LinkMessage message, const QString& line)> notifyWithLine;
    // Closes the message that notify or notifyWithLine shows, if one is still open: what
    // it said no longer holds. Default: nothing, as the stderr lines need no closing.
    std::function<void()> dismiss;
    // Runs `then` once the message shown last has been closed, at once when none is open.
    // Default: at once.
    std::function<void(std::function<void()> then)> afterMessage;
    // Seconds that only move forward; default: a steady clock.
    std::shared_ptr<Clock> clock;
    // The pause before a port that was open is opened again, in ms; 0: none.
    int settleMs = kSettleMs;
    static constexpr int kSettleMs = 17;  // as long as the pause took before; docs/quality.md
    // Where the driver records what happens on the line; default: a log of its own. The
    // program hands every window the same one.
    std::shared_ptr<LineLog> lineLog;
    // The port whose vanished device the window this one replaces was waiting for, 0 for
    // none: the load step waits for it too rather than calling it unusable.
    int stillWaitingFor = 0;
    // The saved port choice (ComPort): read at load and before each tick, written when a
    // port opens and when one fails. Default: a choice of the driver's own, none at first.
    std::function<PortChoice()> portChoice;
    std::function<void(PortChoice choice)> setPortChoice;
    // Whether the poll cycle reads both sides' frequencies. Default: it does.
    std::function<bool()> frequencyPolling;

    // Fills every empty piece with its default.
    static LinkServices defaults(LinkServices given);
    // The same, with portLinksFolder set to folder.
    static LinkServices defaults(const QString& folder, LinkServices given);
    static LinkServices defaults(const QString& folder);
};

class LinkDriver : public QObject {
    Q_OBJECT
public:
    LinkDriver(LinkProfile profile, LinkServices services, QObject* parent = nullptr);
    ~LinkDriver() override;

    LinkEngine& engine() { return *engine_; }
    // The window's way to the receiver: its operations queue on this link, and it reads
    // every reply the link pairs with its command.
    Receiver& receiver() { return *receiver_; }
    SerialPortControl& port() { return *port_; }
    QTimer& tickTimer() { return tickTimer_; }
    QTimer& pollTimer() { return pollTimer_; }
    QTimer& reconnectTimer() { return reconnect_; }
    QTimer& settleTimer() { return settle_; }
    const LinkServices& services() const { return services_; }

    void addCommand(const std::string& command) { engine_->addCommand(command); }
    // Where the network clients' lines come from (see LinkEngine::takeNetworkCommand);
    // null: none.
    void setNetworkSource(std::function<std::string()> source) { engine_->takeNetworkCommand = std::move(source); }
    // Where the web pages' operations come from (see LinkEngine::takePageOperation); null:
    // none.
    void setPageSource(std::function<bool()> source) { engine_->takePageOperation = std::move(source); }

    // The user picked port index (0: none): the pick is announced (portChoiceChanged),
    // then openPort for index > 0.
    void pickPort(int index);
    // Closes, resets the link and the window, pauses, configures and opens port n. A pick
    // made during the pause or while the port still opens wins over it.
    void openPort(int n);
    // Port step of window load: a pick of the saved choice's port. A port
    // that services().stillWaitingFor names and that does not open is waited for, with
    // no box and ComPort kept.
    void loadPort();
    // Close steps: port closed, both timers stopped; a pause or an open under way is given
    // up.
    void shutdown();

    // The port whose device vanished and is being tried again, 0 when none. While it is,
    // polls are not sent into the missing port (only a user's command raises the no-port
    // box, once), and when the device is back the link resumes by itself, closing that box
    // if it is still open.
    int waitingFor() const { return waitingFor_; }
    static constexpr int ReconnectPeriodMs = 1000;

    // No line from the receiver for a while with a command waiting, until its next line:
    // what the windows show of it is stale. On a network port each such silence also
    // drops the connection and makes it again, as after a pulled cable: a connection that
    // died without a word looks just like this.
    bool receiverSilent() const { return engine_->receiverSilent(); }

signals:
    // A command went out on the wire.
    void commandSent(const std::string& command);
    // The command on its way got no reply in time and was given up.
    void commandGivenUp(const std::string& command);
    // A reply line arrived for the command on its way.
    void replyReceived(const std::string& command, const std::string& reply);
    // The echo of the command on its way arrived.
    void echoSeen();
    // The poll cycle finished its full read of the receiver.
    void fullReadDone();
    // The link was reset (reopen, vanished device): the window clears what it showed.
    void linkReset();
    // Port n was opened; the port was closed by the program; the device went away.
    void portOpened(int n);
    void portClosed();
    void portVanished();
    // The port the user picked, 0 for none: the menu's check marks follow it.
    void portChoiceChanged(int n);
    // After the device of port n vanished, the driver tries to open it again about once a
    // second until it opens or another pick comes: n while it waits, 0 once it stops.
    void waitingForPort(int n);
    // What the port has to tell beyond a failed open (see SerialPortControl::onNotice);
    // an empty line when it holds no more.
    void portNotice(const QString& line);
    // The receiver fell silent, or spoke again (see receiverSilent()).
    void receiverSilenceChanged(bool silent);
    // A line grew too long and is dropped to its end; start: its first bytes.
    void lineTooLong(const std::string& start);

private:
    // What the open under way is for.
    enum class Opening { None, Pick, Load, Reconnect };

    void resetLink();
    void closePort();
    void openPicked(int n);
    void startOpening(Opening purpose, int n);
    void openSucceeded();
    void openFailed(const std::string& reason);
    void startLink(int n);
    void portLost(bool vanished);
    void dropSilentConnection();
    void startWaiting(int n);
    void stopWaiting();
    void tryReconnect();
    void resumeLink();
    void noPort();
    void notify(LinkMessage message);
    void notifyWithLine(LinkMessage message, const QString& line);
    // then runs once the message is closed, unless the driver is gone by then.
    void afterMessage(std::function<void()> then);

    LinkServices services_;
    std::unique_ptr<SerialPortControl> port_;
    std::unique_ptr<LinkEngine> engine_;
    std::unique_ptr<Receiver> receiver_;
    QTimer tickTimer_;  // the engine's link tick
    QTimer pollTimer_;  // the next poll of the cycle
    QTimer reconnect_;
    QTimer settle_;
    int settleFor_ = 0;  // the port the pause leads to
    Opening opening_ = Opening::None;
    int waitingFor_ = 0;
    bool noPortShown_ = false;  // the no-port box was shown since the device vanished
    bool messageOpen_ = false;  // a message of ours is still open
    // The device vanished and no pick came since: what is queued was meant for a receiver
    // that went away.
    bool portLost_ = false;
    unsigned openCalls_ = 0;
};
