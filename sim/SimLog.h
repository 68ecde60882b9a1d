#pragma once
// What the simulator prints: one time-stamped line per event unless --quiet.
#include <string>
#include <vector>

// Bytes outside printable ASCII as \r, \n or \xNN (and a backslash doubled).
std::string Escaped(const std::string& bytes);
// Local wall-clock time as HH:MM:SS.mmm.
std::string TimeStamp();
// "<time> <dir> <escaped text>" on stdout, flushed (nothing when quiet).
void LogLine(bool quiet, char dir, const std::string& text);
// The lines of what the model wrote, split at CR (a LF right after it belongs to it).
std::vector<std::string> OutputLines(const std::string& out);
