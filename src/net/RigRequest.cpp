#include "RigRequest.h"

#include <array>

namespace {

struct Entry {
    char shortName;  // 0: long form only
    const char* longName;
    RigCommand command;
};

// Commands of the protocol this receiver lacks keep their names so that their answers
// carry the same header rigctld gives them.
constexpr std::array kCommands{
    Entry{'f', "get_freq", RigCommand::GetFreq},
    Entry{'F', "set_freq", RigCommand::SetFreq},
    Entry{'m', "get_mode", RigCommand::GetMode},
    Entry{'M', "set_mode", RigCommand::SetMode},
    Entry{'v', "get_vfo", RigCommand::GetVfo},
    Entry{'V', "set_vfo", RigCommand::SetVfo},
    Entry{'l', "get_level", RigCommand::GetLevel},
    Entry{'L', "set_level", RigCommand::SetLevel},
    Entry{'t', "get_ptt", RigCommand::GetPtt},
    Entry{'T', "set_ptt", RigCommand::SetPtt},
    Entry{'q', "quit", RigCommand::Quit},
    Entry{'Q', "quit", RigCommand::Quit},
    Entry{0, "dump_state", RigCommand::DumpState},
    Entry{0, "chk_vfo", RigCommand::ChkVfo},
    Entry{0, "get_powerstat", RigCommand::GetPowerstat},
    Entry{0, "set_vfo_opt", RigCommand::SetVfoOpt},
    Entry{0, "get_lock_mode", RigCommand::GetLockMode},
    Entry{0, "set_lock_mode", RigCommand::Unsupported},
    Entry{'1', "dump_caps", RigCommand::Unsupported},
    Entry{'i', "get_split_freq", RigCommand::Unsupported},
    Entry{'I', "set_split_freq", RigCommand::Unsupported},
    Entry{'s', "get_split_vfo", RigCommand::GetSplitVfo},
    Entry{'S', "set_split_vfo", RigCommand::SetSplitVfo},
    Entry{'x', "get_split_mode", RigCommand::Unsupported},
    Entry{'X', "set_split_mode", RigCommand::Unsupported},
    Entry{'j', "get_rit", RigCommand::Unsupported},
    Entry{'J', "set_rit", RigCommand::Unsupported},
    Entry{'z', "get_xit", RigCommand::Unsupported},
    Entry{'Z', "set_xit", RigCommand::Unsupported},
    Entry{'u', "get_func", RigCommand::Unsupported},
    Entry{'U', "set_func", RigCommand::Unsupported},
    Entry{'p', "get_parm", RigCommand::Unsupported},
    Entry{'P', "set_parm", RigCommand::Unsupported},
    Entry{'e', "get_mem", RigCommand::Unsupported},
    Entry{'E', "set_mem", RigCommand::Unsupported},
    Entry{'n', "get_ts", RigCommand::Unsupported},
    Entry{'N', "set_ts", RigCommand::Unsupported},
    Entry{'r', "get_rptr_shift", RigCommand::Unsupported},
    Entry{'R', "set_rptr_shift", RigCommand::Unsupported},
    Entry{'c', "get_ctcss_tone", RigCommand::Unsupported},
    Entry{'C', "set_ctcss_tone", RigCommand::Unsupported},
    Entry{'d', "get_dcs_code", RigCommand::Unsupported},
    Entry{'D', "set_dcs_code", RigCommand::Unsupported},
    Entry{'y', "get_ant", RigCommand::Unsupported},
    Entry{'Y', "set_ant", RigCommand::Unsupported},
    Entry{'_', "get_info", RigCommand::Unsupported},
    Entry{'G', "vfo_op", RigCommand::Unsupported},
    Entry{'g', "scan", RigCommand::Unsupported},
    Entry{'w', "send_cmd", RigCommand::Unsupported},
    Entry{'b', "send_morse", RigCommand::Unsupported},
    Entry{0, "set_powerstat", RigCommand::Unsupported},
    Entry{0, "get_dcd", RigCommand::Unsupported},
    Entry{0, "get_vfo_info", RigCommand::Unsupported},
    Entry{0, "get_rig_info", RigCommand::Unsupported},
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        if (i > start)
            out.emplace_back(text.substr(start, i - start));
    }
    return out;
}

}  // namespace

RigRequest ParseRigRequest(std::string_view line)
{
    RigRequest r;
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i < line.size() && (line[i] == '+' || line[i] == ';' || line[i] == '|' || line[i] == ',')) {
        r.separator = line[i] == '+' ? '\n' : line[i];
        ++i;
    }
    if (i >= line.size() || isBlank(line[i])) {
        r.args = words(line.substr(i));
        r.command = r.args.empty() && !r.extended() ? RigCommand::Empty : RigCommand::Unsupported;
        return r;
    }

    std::string_view rest;
    const Entry* found = nullptr;
    if (line[i] == '\\') {
        std::size_t end = i + 1;
        while (end < line.size() && !isBlank(line[end]))
            ++end;
        const std::string_view name = line.substr(i + 1, end - i - 1);
        for (const Entry& e : kCommands)
            if (name == e.longName)
                found = &e;
        rest = line.substr(end);
    } else {
        // A short command is one character followed by a blank or the line's end.
        if (i + 1 >= line.size() || isBlank(line[i + 1]))
            for (const Entry& e : kCommands)
                if (e.shortName != 0 && e.shortName == line[i])
                    found = &e;
        rest = line.substr(i + 1);
    }
    r.args = words(rest);
    if (!found) {
        r.command = RigCommand::Unsupported;
        return r;
    }
    r.command = found->command;
    r.name = found->longName;
    return r;
}
