// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator on a TCP port instead of a pseudo-terminal: a network serial server for
// one panel at a time, raw or Telnet with the COM-PORT-OPTION. One thread, one poll()
// loop; an idle simulator sleeps in poll() with no time-out.
#include "ComPortServer.h"
#include "FaultInjection.h"
#include "ReceiverModel.h"
#include "SimLog.h"
#include "SimOptions.h"

#include <deque>
#include <memory>
#include <string>

class TcpLoop {
public:
    explicit TcpLoop(const SimOptions& opt);
    ~TcpLoop();
    TcpLoop(const TcpLoop&) = delete;
    TcpLoop& operator=(const TcpLoop&) = delete;

    // Binds and listens; false with the reason in error().
    bool listen();
    const std::string& error() const { return error_; }
    // The address and port it listens on, "127.0.0.1:7000".
    std::string where() const;
    // Runs until a signal or an error; returns the exit status.
    int run();

private:
    struct Scheduled {
        SimClock::time_point due;
        std::string bytes;
    };

    void acceptClient();
    void dropClient(const char* why);
    bool readClient();
    void sendDueAnswers(SimClock::time_point now);
    void queueOut(const std::string& wire);
    bool writeOut();
    int pollTimeout(SimClock::time_point now) const;
    void log(const std::string& text) const;
    StampClock stampClock() const;

    const SimOptions& opt_;
    ReceiverModel model_;
    int listenFd_ = -1;
    int clientFd_ = -1;
    std::unique_ptr<ComPortServer> telnet_;
    std::deque<Scheduled> scheduled_;
    std::string outq_;
    std::string error_;
};
