// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the simulator prints: one time-stamped line per event unless --quiet.
#include <chrono>
#include <string>
#include <vector>

// Wall: local time as HH:MM:SS.mmm. Monotonic: CLOCK_MONOTONIC seconds with
// microseconds (81234.567890), which other programs on the machine can line up with
// their own clock_gettime() readings.
enum class StampClock { Wall, Monotonic };

// Bytes outside printable ASCII as \r, \n or \xNN (and a backslash doubled).
std::string Escaped(const std::string& bytes);
// The time stamp of something that happened at `at` (libstdc++'s steady clock is
// CLOCK_MONOTONIC).
std::string TimeStamp(StampClock clock, std::chrono::steady_clock::time_point at);
// "<time> <dir> <escaped text>" on stdout, flushed (nothing when quiet).
void LogLine(bool quiet, StampClock clock, std::chrono::steady_clock::time_point at, char dir, const std::string& text);
// The lines of what the model wrote, split at CR (a LF right after it belongs to it).
std::vector<std::string> OutputLines(const std::string& out);
