// SPDX-License-Identifier: GPL-3.0-or-later
#include "RigAnswer.h"

namespace {

// Turns the result of a request into reply text; the request's separator decides between bare
// values and a header, records and closing code. FormatValues is for success, FormatCode for a
// code alone.
std::string header(const RigRequest& r)
{
    std::string h = r.name + ":";
    for (const std::string& a : r.args)
        h += " " + a;
    return h + r.separator;
}

std::string code(int n) { return "RPRT " + std::to_string(n) + "\n"; }

}  // namespace

std::string FormatValues(const RigRequest& request, const std::vector<RigValue>& values)
{
    std::string out;
    if (!request.extended()) {
        for (const auto& [label, value] : values)
            out += value + "\n";
        return out;
    }
    out = header(request);
    for (const auto& [label, value] : values)
        out += (label.empty() ? value : label + ": " + value) + request.separator;
    return out + code(rprt::Ok);
}

std::string FormatCode(const RigRequest& request, int n)
{
    // Without a name there is no header to echo, so an unknown command gets the bare code line
    // even in extended form.
    if (!request.extended() || request.name.empty())
        return code(n);
    return header(request) + code(n);
}
