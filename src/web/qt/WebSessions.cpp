// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebSessions.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace {
// Keeps the logins and the wrong-password counts of the web panel in two maps, both measured
// against the time the caller passes in. A token from open goes out through SessionCookie, comes
// back through SessionTokenIn and is looked up by isValid. Both maps are bounded: a newcomer to a
// full one pushes out the entry unused longest.
const std::string kCookieName = "vqr30-session";
}  // namespace

std::string WebSessions::open(WebClock::time_point now)
{
    // Idle sessions go first, so a live one is pushed out only when 64 are still in use.
    for (auto it = lastUse_.begin(); it != lastUse_.end();)
        it = now - it->second >= kIdleLimit ? lastUse_.erase(it) : std::next(it);
    if (lastUse_.size() >= kMostSessions)
        lastUse_.erase(std::min_element(lastUse_.begin(), lastUse_.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; }));
    // Eight 32-bit words make 32 bytes, so the token is 64 hex digits.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const std::string token =
        QByteArray(reinterpret_cast<const char*>(words.data()), sizeof words).toHex().toStdString();
    lastUse_[token] = now;
    return token;
}

bool WebSessions::isValid(const std::string& token, WebClock::time_point now)
{
    const auto it = lastUse_.find(token);
    if (it == lastUse_.end())
        return false;
    if (now - it->second >= kIdleLimit) {
        lastUse_.erase(it);
        return false;
    }
    // The limit runs from the last use: a session opened at hour 0 and used at hour 11 lasts until
    // hour 23.
    it->second = now;
    return true;
}

std::string SessionTokenIn(const std::string& cookieHeader)
{
    std::size_t at = 0;
    while (at <= cookieHeader.size()) {
        std::size_t end = cookieHeader.find(';', at);
        if (end == std::string::npos)
            end = cookieHeader.size();
        std::string pair = cookieHeader.substr(at, end - at);
        const auto first = pair.find_first_not_of(' ');
        pair.erase(0, first == std::string::npos ? pair.size() : first);
        // The '=' must follow the name directly, so a cookie called vqr30-session2 does not match.
        if (pair.size() > kCookieName.size() && pair.compare(0, kCookieName.size(), kCookieName) == 0
            && pair[kCookieName.size()] == '=')
            return pair.substr(kCookieName.size() + 1);
        at = end + 1;
    }
    return {};
}

std::string SessionCookie(const std::string& token)
{
    return kCookieName + "=" + token + "; HttpOnly; SameSite=Strict; Path=/";
}

bool LoginThrottle::mustWait(const std::string& peer, WebClock::time_point now) const
{
    const auto it = tries_.find(peer);
    return it != tries_.end() && now < it->second.waitUntil;
}

void LoginThrottle::wrongTry(const std::string& peer, WebClock::time_point now)
{
    // An address already counted pushes nobody out, even when the map is full.
    if (!tries_.contains(peer) && tries_.size() >= kMostAddresses)
        tries_.erase(std::min_element(tries_.begin(), tries_.end(),
                                      [](const auto& a, const auto& b) { return a.second.last < b.second.last; }));
    Tries& t = tries_[peer];
    t.last = now;
    // Each further wrong try after the free ones waits the pause again.
    if (++t.wrongInARow >= kFreeTries)
        t.waitUntil = now + kPause;
}
