// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimLog.h"

#include <cstdio>
#include <ctime>

// Turns events into readable log text and cuts blocks of output into single lines. LogLine() joins
// the time from TimeStamp() with the text from Escaped() and prints them. OutputLines() does no
// printing and returns its lines unescaped. None of these functions keeps state between calls.
std::string Escaped(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c >= 0x20 && c < 0x7f)
            out += static_cast<char>(c);
        else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

std::string TimeStamp(StampClock clock, std::chrono::steady_clock::time_point at)
{
    using namespace std::chrono;
    char buf[32];
    if (clock == StampClock::Monotonic) {
        const auto us = duration_cast<microseconds>(at.time_since_epoch()).count();
        std::snprintf(buf, sizeof buf, "%lld.%06lld", static_cast<long long>(us / 1'000'000),
                      static_cast<long long>(us % 1'000'000));
        return buf;
    }
    // A steady clock reading has no time of day, so the age of the event is taken off the current
    // wall time: 5 ms old means now minus 5 ms.
    const auto wall = system_clock::now() - duration_cast<system_clock::duration>(steady_clock::now() - at);
    const auto ms = duration_cast<milliseconds>(wall.time_since_epoch()).count();
    const time_t seconds = static_cast<time_t>(ms / 1000);
    tm local{};
    ::localtime_r(&seconds, &local);
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03lld", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<long long>(ms % 1000));
    return buf;
}

void LogLine(bool quiet, StampClock clock, std::chrono::steady_clock::time_point at, char dir, const std::string& text)
{
    if (quiet)
        return;
    std::printf("%s %c %s\n", TimeStamp(clock, at).c_str(), dir, Escaped(text).c_str());
    // Without the flush, lines would sit in the stdio buffer when stdout is a pipe or a file.
    std::fflush(stdout);
}

std::vector<std::string> OutputLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\r') {
            lines.push_back(cur);
            cur.clear();
            if (i + 1 < out.size() && out[i + 1] == '\n')
                ++i;
        } else {
            cur += out[i];
        }
    }
    // Text after the last CR is kept as a line of its own. An empty line between two CRs is kept
    // as well, but nothing is added when the output ends with its line end.
    if (!cur.empty())
        lines.push_back(cur);
    return lines;
}
