#pragma once
// One network client's conversation: requests are answered one after the other, in the
// order they came, each through the backend; the answers go out through `send`.
#include "RigAnswer.h"
#include "RigBackend.h"
#include "RigRequest.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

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
    void pump();
    void dispatch(const RigRequest& r);
    void answer(const std::string& text);
    // The side the request names, taking its VFO argument off when the session has VFO
    // arguments on; -1 when the VFO is not one of ours.
    int takeSide(RigRequest& r) const;
    // In the naming the client used last: Main / Sub, or VFOA / VFOB.
    std::string vfoName(int side) const;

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
