// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One network client's conversation: requests are answered one after the other, in the
// order they came, each through the backend; the answers go out through `send`.
#include "RigAnswer.h"
#include "RigBackend.h"
#include "RigRequest.h"

#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// A request being answered, as the handlers of the command table get it.
struct RigCall {
    RigRequest request;             // as the client sent it: the extended header echoes it
    int side = 0;                   // the side its VFO names, else the session's
    std::vector<std::string> args;  // its arguments after the VFO
    // Sends the answer, at once or later; only the first counts, and none once the
    // session has ended.
    std::function<void(const std::string&)> finish;

    void answerCode(int code) const { finish(FormatCode(request, code)); }
    void answerValues(const std::vector<RigValue>& values) const { finish(FormatValues(request, values)); }
    void answerOutcome(RigOutcome outcome) const;
};

class RigSession {
public:
    using Send = std::function<void(const std::string& answer)>;

    RigSession(RigBackend& backend, Send send, std::function<void()> onQuit = {});
    ~RigSession();
    RigSession(const RigSession&) = delete;
    RigSession& operator=(const RigSession&) = delete;

    // One line without its line end.
    void handleLine(std::string_view line);
    // A line cut off unread: answered with an error in its turn.
    void handleTooLongLine();
    // Requests taken but not answered yet, the one at the backend included.
    std::size_t waiting() const { return queue_.size() + (busy_ ? 1 : 0); }
    // Nothing more is sent; answers still on their way are dropped.
    void stop();

    int side() const { return side_; }
    bool vfoMode() const { return vfoMode_; }

private:
    friend std::span<const RigCommandRow> RigCommands();

    void pump();
    void dispatch(const RigRequest& r);
    void answer(const std::string& text);
    // In the naming the client used last: Main / Sub, or VFOA / VFOB.
    std::string vfoName(int side) const;

    // The handlers of the command table.
    void getFreq(RigCall& call);
    void setFreq(RigCall& call);
    void getMode(RigCall& call);
    void setMode(RigCall& call);
    void getVfo(RigCall& call);
    void setVfo(RigCall& call);
    void getLevel(RigCall& call);
    void setLevel(RigCall& call);
    void getPtt(RigCall& call);
    void setPtt(RigCall& call);
    void quit(RigCall& call);
    void dumpState(RigCall& call);
    void chkVfo(RigCall& call);
    void getPowerstat(RigCall& call);
    void getLockMode(RigCall& call);
    void setVfoOpt(RigCall& call);
    void getSplitVfo(RigCall& call);
    void setSplitVfo(RigCall& call);

    RigBackend& backend_;
    Send send_;
    std::function<void()> onQuit_;
    std::deque<RigRequest> queue_;
    bool busy_ = false;
    unsigned ticket_ = 0;  // counts answered requests
    bool pumping_ = false;
    bool stopped_ = false;
    int side_ = 0;
    bool abNames_ = false;  // the client calls the sides VFOA / VFOB
    bool vfoMode_ = false;
    // Callbacks from the backend hold this weakly: an answer for a closed session is dropped.
    std::shared_ptr<RigSession*> self_;
};

// The answer to \dump_state: what the client library learns about the receiver.
std::string DumpStateText();
