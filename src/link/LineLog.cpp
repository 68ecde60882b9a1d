// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineLog.h"

#include <chrono>
#include <utility>

// Keeps the latest link events in a ring and turns their texts into printable form. record fills a
// slot completely and then calls the watchers before it returns, so a watcher can already read the
// new event. There is no locking, so callers must not use one log from several threads at once.
// LineKindCarriesLineBytes tells which of the two escaping functions suits an event's text; both
// work through EscapeBytes.
const char* LineKindName(LineKind kind)
{
    switch (kind) {
    case LineKind::Sent:
        return "sent";
    case LineKind::Echo:
        return "echo";
    case LineKind::Reply:
        return "reply";
    case LineKind::NG:
        return "NG";
    case LineKind::TimedOut:
        return "time-out";
    case LineKind::PortOpened:
        return "port opened";
    case LineKind::PortClosed:
        return "port closed";
    case LineKind::PortVanished:
        return "port vanished";
    case LineKind::Waiting:
        return "waiting for";
    case LineKind::WaitOver:
        return "waiting over";
    case LineKind::Network:
        return "network";
    case LineKind::PortNotice:
        return "port notice";
    case LineKind::LineTooLong:
        return "line too long";
    case LineKind::NoAnswer:
        return "no answer";
    case LineKind::AnswersAgain:
        return "answers again";
    }
    return "?";
}

// All slots exist from the start, so record and at index the ring directly and it never grows.
LineLog::LineLog(Clock clock) : clock_(std::move(clock)), ring_(Capacity)
{
    if (!clock_)
        clock_ = [] {
            using namespace std::chrono;
            return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        };
}

void LineLog::record(LineKind kind, std::string text)
{
    std::size_t slot;
    // While there is room, the new event goes behind the newest. Once full, it overwrites the
    // oldest and head_ moves on: with head_ at 1999, slot 1999 is reused and slot 0 becomes the
    // oldest.
    if (count_ < Capacity) {
        slot = (head_ + count_) % Capacity;
        ++count_;
    } else {
        slot = head_;
        head_ = (head_ + 1) % Capacity;
    }
    LineEvent& e = ring_[slot];
    e.msSinceEpoch = clock_();
    e.kind = kind;
    // Slots are reused, so a count left by an earlier long text must be reset.
    e.cut = 0;
    if (text.size() > MaxTextBytes) {
        // Counted before the resize, which would hide the true length: 1500 bytes leave 1024 and a
        // cut of 476. Shrinking asks for the spare memory back, as the slot may hold the text for
        // long.
        e.cut = text.size() - MaxTextBytes;
        text.resize(MaxTextBytes);
        text.shrink_to_fit();
    }
    e.text = std::move(text);
    e.seq = ++lastSeq_;
    // A watcher must not unwatch its own key from inside this call, as the loop still stands on
    // that entry.
    for (const auto& [key, watcher] : watchers_)
        watcher();
}

int LineLog::watch(std::function<void()> watcher)
{
    // Keys are not handed out twice, so a late unwatch with an old key cannot remove somebody
    // else's watcher.
    const int key = nextKey_++;
    watchers_.emplace(key, std::move(watcher));
    return key;
}

void LineLog::unwatch(int key) { watchers_.erase(key); }

void LineLog::clear()
{
    // The slots keep their old texts until overwritten; only the two indexes make them
    // unreachable.
    head_ = 0;
    count_ = 0;
}

namespace {

// Each byte that `keeps` does not keep as it is becomes \xNN; with doubleBackslash a
// backslash becomes two, so that one on the wire cannot pass for an escape of ours.
template <class Keep> std::string EscapeBytes(const std::string& text, Keep keeps, bool doubleBackslash)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed; without the cast, a byte above 0x7F could give a negative
        // index into kHex.
        const auto b = static_cast<unsigned char>(c);
        if (doubleBackslash && c == '\\') {
            out += "\\\\";
        } else if (keeps(b)) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xf];
        }
    }
    return out;
}

}  // namespace

std::string EscapeLineBytes(const std::string& bytes)
{
    return EscapeBytes(
        bytes, [](unsigned char b) { return b >= 0x20 && b < 0x7f; }, true);
}

bool LineKindCarriesLineBytes(LineKind kind)
{
    switch (kind) {
    case LineKind::Sent:
    case LineKind::Echo:
    case LineKind::Reply:
    case LineKind::NG:
    case LineKind::TimedOut:
    case LineKind::Network:
    case LineKind::LineTooLong:
        return true;
    case LineKind::PortOpened:
    case LineKind::PortClosed:
    case LineKind::PortVanished:
    case LineKind::Waiting:
    case LineKind::WaitOver:
    case LineKind::PortNotice:
    case LineKind::NoAnswer:
    case LineKind::AnswersAgain:
        return false;
    }
    // A value outside the enum counts as line bytes and so gets the stricter escaping.
    return true;
}

std::string EscapeControlBytes(const std::string& text)
{
    // Bytes from 0x80 up stay, which keeps UTF-8 characters whole. Backslashes stay single, so the
    // result is for reading and cannot be decoded back without doubt.
    return EscapeBytes(
        text, [](unsigned char b) { return b >= 0x20 && b != 0x7f; }, false);
}
