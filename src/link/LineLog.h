// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The last events of the serial link, with the time each happened: what the line log
// window shows. Recording only appends to a fixed ring, so a log nobody looks at costs a
// copy of the event's text and nothing more.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

enum class LineKind {
    Sent,          // a command went out
    Echo,          // its echo came back
    Reply,         // a reply to the command on its way
    NG,            // a reply that says NG
    TimedOut,      // the command got no reply in time and was given up
    PortOpened,    // text: the port and its device, e.g. "COM3 (/dev/ttyUSB2)"
    PortClosed,    // closed by the program
    PortVanished,  // the device went away
    Waiting,       // waiting for a vanished port to come back; text: the port
    WaitOver,      // the waiting ended (the port is back, or another was picked)
    Network,       // a request of a network client
    PortNotice,    // what the port tells besides its failures (a Telnet server on a raw port)
    LineTooLong,   // a line grew too long and is dropped to its end; text: its start
    NoAnswer,      // the receiver fell silent; text: the port
    AnswersAgain,  // its next line came
};

// A short lower-case name of the kind, as the log shows it.
const char* LineKindName(LineKind kind);

struct LineEvent {
    std::int64_t msSinceEpoch = 0;
    LineKind kind = LineKind::Sent;
    std::string text;       // the bytes as they were on the line, not escaped
    std::uint64_t seq = 0;  // 1 for the first event ever recorded, counting on across clears
    std::size_t cut = 0;    // bytes left off the end of text
};

class LineLog {
public:
    static constexpr std::size_t Capacity = 2000;
    // Bytes of an event's text kept; the rest is only counted.
    static constexpr std::size_t MaxTextBytes = 1024;
    // Milliseconds since the epoch; default: the system clock.
    using Clock = std::function<std::int64_t()>;

    explicit LineLog(Clock clock = {});

    // Adds one event; the oldest goes once the ring is full. A text longer than
    // MaxTextBytes keeps its start.
    void record(LineKind kind, std::string text);
    // Calls watcher after each event recorded, until unwatched with the key returned: an
    // open log window wakes up for new events instead of looking at the log on a timer.
    int watch(std::function<void()> watcher);
    void unwatch(int key);
    // Forgets the events held; sequence numbers keep counting.
    void clear();

    std::size_t size() const { return count_; }
    // i = 0 is the oldest event held.
    const LineEvent& at(std::size_t i) const { return ring_[(head_ + i) % Capacity]; }
    // Sequence number of the newest event recorded, 0 before the first.
    std::uint64_t lastSeq() const { return lastSeq_; }

private:
    Clock clock_;
    std::vector<LineEvent> ring_;
    std::size_t head_ = 0;  // index of the oldest event
    std::size_t count_ = 0;
    std::uint64_t lastSeq_ = 0;
    std::map<int, std::function<void()>> watchers_;
    int nextKey_ = 0;
};

// Bytes of the line as readable text: printable ASCII as it is, a backslash doubled,
// every other byte as \xNN.
std::string EscapeLineBytes(const std::string& bytes);

// Whether an event's text is bytes that came over a line (the serial line, a network
// client), which are shown escaped; the others are the program's own UTF-8 texts (a port
// and its device, "COM3 → /dev/ttyUSB2"), shown as text.
bool LineKindCarriesLineBytes(LineKind kind);

// The program's own text on one line: control characters as \xNN, the rest as it is.
std::string EscapeControlBytes(const std::string& text);
