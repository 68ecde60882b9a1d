// SPDX-License-Identifier: GPL-3.0-or-later
// Logins to the web panel: random tokens, forgotten after a while unused or when too many
// are open, read back from a Cookie header; and the throttle that slows a guesser.
#include "WebSessions.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace std::chrono_literals;

// The calls that depend on time are handed it as an argument, so tests move the clock by adding to
// this fixed start instead of sleeping.
const WebClock::time_point t0{};

TEST(WebSessions, TokensAre32RandomBytesInHex)
{
    WebSessions sessions;
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string token = sessions.open(t0);
        // Two hex digits per byte, so 32 bytes make 64 characters.
        EXPECT_EQ(token.size(), 64u);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
        EXPECT_TRUE(seen.insert(token).second);
    }
    EXPECT_FALSE(sessions.isValid("", t0));
    EXPECT_FALSE(sessions.isValid(std::string(64, '0'), t0));
}

TEST(WebSessions, AUsedSessionStaysAnUnusedOneIsForgotten)
{
    WebSessions sessions;
    const std::string used = sessions.open(t0);
    const std::string idle = sessions.open(t0);
    // A successful check also renews the session. Without this call the next one, a second past
    // the limit counted from t0, would fail; with it the session has been idle for only 2 seconds.
    EXPECT_TRUE(sessions.isValid(used, t0 + WebSessions::kIdleLimit - 1s));
    EXPECT_TRUE(sessions.isValid(used, t0 + WebSessions::kIdleLimit + 1s));
    // The limit itself is already too late: a session idle for exactly kIdleLimit is gone.
    EXPECT_FALSE(sessions.isValid(idle, t0 + WebSessions::kIdleLimit));
}

TEST(WebSessions, TheLeastRecentlyUsedGoesWhenTheBoundIsReached)
{
    WebSessions sessions;
    const std::string first = sessions.open(t0);
    const std::string second = sessions.open(t0 + 1s);
    // This use at 2s leaves second, last used at 1s, as the stalest, although first was opened
    // earlier.
    EXPECT_TRUE(sessions.isValid(first, t0 + 2s));
    // Counting starts at 2 because first and second are already open, so the loop fills the table
    // exactly to the bound.
    for (std::size_t i = 2; i < WebSessions::kMostSessions; ++i)
        sessions.open(t0 + 3s);
    EXPECT_EQ(sessions.size(), WebSessions::kMostSessions);
    // One more than fits: second is dropped to make room, and the size stays the same.
    sessions.open(t0 + 4s);
    EXPECT_EQ(sessions.size(), WebSessions::kMostSessions);
    EXPECT_TRUE(sessions.isValid(first, t0 + 5s));
    EXPECT_FALSE(sessions.isValid(second, t0 + 5s));
}

TEST(WebSessions, ForgetAllLogsEveryoneOut)
{
    WebSessions sessions;
    const std::string token = sessions.open(t0);
    sessions.forgetAll();
    EXPECT_FALSE(sessions.isValid(token, t0));
}

TEST(WebSessions, TheTokenIsReadFromTheCookieHeader)
{
    // The cookie name must match whole, so an extra letter before or after it finds nothing, while
    // the space after a semicolon is optional. A missing cookie and an empty value both give an
    // empty token, which isValid refuses.
    const struct {
        const char* header;
        const char* token;
    } cases[] = {
        {"vqr30-session=ab12", "ab12"},
        {"theme=dark; vqr30-session=ab12; lang=en", "ab12"},
        {"theme=dark;vqr30-session=ab12", "ab12"},
        {"", ""},
        {"vqr30-session=", ""},
        {"vqr30-session", ""},
        {"xvqr30-session=ab12", ""},
        {"vqr30-sessionx=ab12", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SessionTokenIn(c.header), c.token) << c.header;
    // HttpOnly hides the cookie from page scripts, and SameSite=Strict keeps browsers from sending
    // it with requests that other sites start.
    EXPECT_EQ(SessionCookie("ab12"), "vqr30-session=ab12; HttpOnly; SameSite=Strict; Path=/");
}

TEST(LoginThrottle, AFewWrongTriesInARowMakeThatAddressWait)
{
    LoginThrottle throttle;
    // Stops one short of kFreeTries; the wrong try after the loop is the one that starts the
    // pause.
    for (int i = 0; i < LoginThrottle::kFreeTries - 1; ++i)
        throttle.wrongTry("10.0.0.2", t0);
    EXPECT_FALSE(throttle.mustWait("10.0.0.2", t0));
    throttle.wrongTry("10.0.0.2", t0);
    EXPECT_TRUE(throttle.mustWait("10.0.0.2", t0 + LoginThrottle::kPause - 1s));
    EXPECT_FALSE(throttle.mustWait("10.0.0.3", t0));
    // The pause ends at exactly kPause, but the count of wrong tries outlives it.
    EXPECT_FALSE(throttle.mustWait("10.0.0.2", t0 + LoginThrottle::kPause));
    // Still in a row: the next wrong try waits again at once.
    throttle.wrongTry("10.0.0.2", t0 + LoginThrottle::kPause);
    EXPECT_TRUE(throttle.mustWait("10.0.0.2", t0 + LoginThrottle::kPause + 1s));
}

TEST(LoginThrottle, ARightTryStartsTheCountAfresh)
{
    LoginThrottle throttle;
    for (int i = 0; i < LoginThrottle::kFreeTries - 1; ++i)
        throttle.wrongTry("10.0.0.2", t0);
    throttle.rightTry("10.0.0.2");
    // Had rightTry not cleared the count, this would be try number kFreeTries and the address
    // would have to wait.
    throttle.wrongTry("10.0.0.2", t0);
    EXPECT_FALSE(throttle.mustWait("10.0.0.2", t0));
}

}  // namespace
