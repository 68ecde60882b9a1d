// SPDX-License-Identifier: GPL-3.0-or-later
#include "RigRequest.h"

namespace {

// Splits a request line at blanks into an optional answer prefix, a command and its arguments, and
// looks the command up in the RigCommands table. A command that matches no row comes back as
// Unsupported rather than as an error, and argument counts are left for RigSession::dispatch to
// check.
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
        // '+' stands for one record a line; the other prefixes are themselves the separator.
        r.separator = line[i] == '+' ? '\n' : line[i];
        ++i;
    }
    if (i >= line.size() || isBlank(line[i])) {
        r.args = words(line.substr(i));
        // A prefix with no command still counts as a request and gets an answer, while a blank
        // line is dropped by RigSession::handleLine.
        r.kind = r.args.empty() && !r.extended() ? RigRequest::Kind::Empty : RigRequest::Kind::Unsupported;
        return r;
    }

    std::string_view rest;
    const RigCommandRow* found = nullptr;
    if (line[i] == '\\') {
        std::size_t end = i + 1;
        while (end < line.size() && !isBlank(line[end]))
            ++end;
        const std::string_view name = line.substr(i + 1, end - i - 1);
        for (const RigCommandRow& row : RigCommands())
            if (!found && name == row.name)
                found = &row;
        rest = line.substr(end);
    } else {
        // A short command is one character followed by a blank or the line's end.
        if (i + 1 >= line.size() || isBlank(line[i + 1]))
            for (const RigCommandRow& row : RigCommands())
                if (!found && row.letter != 0 && row.letter == line[i])
                    found = &row;
        rest = line.substr(i + 1);
    }
    r.args = words(rest);
    if (!found) {
        r.kind = RigRequest::Kind::Unsupported;
        return r;
    }
    // A row without a handler still passes on its name, which FormatCode needs for the extended
    // header.
    r.kind = found->handle ? RigRequest::Kind::Command : RigRequest::Kind::Unsupported;
    r.command = found;
    r.name = found->name;
    return r;
}
