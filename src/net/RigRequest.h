// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One request line of Hamlib's rigctld protocol, short ("F 145500000") or long
// ("\set_freq 145500000"), with an optional extended-answer prefix (+ ; | ,).
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class RigSession;
struct RigCall;

// One command of the protocol, as rigctld's own table has it: its names, whether a VFO
// comes first (while the client has VFO arguments on), how many arguments follow, and
// what answers it. A command this receiver lacks keeps its names, so that its answer
// carries the header rigctld gives it, and has no handler.
struct RigCommandRow {
    char letter;  // the short name; 0: long form only
    std::string_view name;
    bool vfo;
    std::size_t args;  // after the VFO
    void (RigSession::*handle)(RigCall&);
};

// Every command the server knows, in the order they are looked up.
std::span<const RigCommandRow> RigCommands();

struct RigRequest {
    enum class Kind {
        Empty,
        Command,      // a command of the table that this receiver has
        Unsupported,  // a protocol command this receiver does not have, or no command at all
        TooLong,      // a line too long to read: never parsed
    };
    Kind kind = Kind::Empty;
    const RigCommandRow* command = nullptr;  // the row of a Command
    char separator = 0;                      // 0 plain answer; else extended, records separated by this
    std::string name;                        // long name, for the extended answer's header; empty when unknown
    std::vector<std::string> args;

    bool extended() const { return separator != 0; }
};

RigRequest ParseRigRequest(std::string_view line);
