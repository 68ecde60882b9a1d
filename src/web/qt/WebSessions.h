// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who is logged in to the web panel: a random token for each login, carried back by the
// page as its session cookie. A bounded number are kept (the oldest used goes first), each
// forgotten after a while unused, and all at once when the password changes.
#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

using WebClock = std::chrono::steady_clock;

class WebSessions {
public:
    static constexpr std::size_t kMostSessions = 64;
    static constexpr std::chrono::hours kIdleLimit{12};

    // A new session's token: 32 random bytes in hex.
    std::string open(WebClock::time_point now);
    // Whether the token is a session's that is still in use; a hit counts as a use.
    bool isValid(const std::string& token, WebClock::time_point now);
    void forgetAll() { lastUse_.clear(); }
    std::size_t size() const { return lastUse_.size(); }

private:
    std::unordered_map<std::string, WebClock::time_point> lastUse_;
};

// The session token in a Cookie header ("a=1; vqr30-session=ab12..."), empty for none.
std::string SessionTokenIn(const std::string& cookieHeader);
// The Set-Cookie value that starts a session.
std::string SessionCookie(const std::string& token);

// Slows a guesser: after a few wrong passwords in a row from one address, that address
// is turned away for a while before any password is tried.
class LoginThrottle {
public:
    static constexpr int kFreeTries = 5;
    static constexpr std::chrono::seconds kPause{30};
    static constexpr std::size_t kMostAddresses = 1024;

    // Whether the address must wait before its next try.
    bool mustWait(const std::string& peer, WebClock::time_point now) const;
    void wrongTry(const std::string& peer, WebClock::time_point now);
    void rightTry(const std::string& peer) { tries_.erase(peer); }

private:
    struct Tries {
        int wrongInARow = 0;
        WebClock::time_point last;
        WebClock::time_point waitUntil;
    };
    std::unordered_map<std::string, Tries> tries_;
};
