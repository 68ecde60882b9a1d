#pragma once
// One request line of Hamlib's rigctld protocol, short ("F 145500000") or long
// ("\set_freq 145500000"), with an optional extended-answer prefix (+ ; | ,).
#include <string>
#include <string_view>
#include <vector>

enum class RigCommand {
    Empty,
    GetFreq,
    SetFreq,
    GetMode,
    SetMode,
    GetVfo,
    SetVfo,
    GetLevel,
    SetLevel,
    GetPtt,
    SetPtt,
    Quit,
    DumpState,
    ChkVfo,
    GetPowerstat,
    GetLockMode,
    SetVfoOpt,
    GetSplitVfo,
    SetSplitVfo,
    Unsupported,  // a protocol command this receiver does not have, or no command at all
    TooLong,      // a line too long to read: never parsed
};

struct RigRequest {
    RigCommand command = RigCommand::Empty;
    char separator = 0;  // 0 plain answer; else extended, records separated by this
    std::string name;    // long name, for the extended answer's header; empty when unknown
    std::vector<std::string> args;

    bool extended() const { return separator != 0; }
};

RigRequest ParseRigRequest(std::string_view line);
