// SPDX-License-Identifier: GPL-3.0-or-later
// The commands the server answers, one row each, and their handlers: what a request needs
// is read from its row, its VFO first, then handed to the handler with the side it names.
#include "RigSession.h"

#include "RigValues.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// The protocol's VFO names for the sides. "VFO" names the current one only where a
// command targets a VFO: set_vfo does not take it.
struct VfoName {
    std::string_view name;
    int side;  // -1: the current side
    bool abNames;
    bool selectable;
};
constexpr VfoName kVfoNames[] = {{"Main", 0, false, true}, {"Sub", 1, false, true},      {"VFOA", 0, true, true},
                                 {"VFOB", 1, true, true},  {"currVFO", -1, false, true}, {"VFO", -1, false, false}};

const VfoName* vfoNamed(std::string_view name)
{
    for (const VfoName& v : kVfoNames)
        if (v.name == name)
            return &v;
    return nullptr;
}

// The side a VFO name stands for, current for the current VFO; -1 when not one of ours.
int sideNamed(std::string_view name, int current)
{
    const VfoName* v = vfoNamed(name);
    return !v ? -1 : v->side < 0 ? current : v->side;
}

// The forms rigctld's strtod-like reading takes: a sign, a decimal point, an exponent,
// hexadecimal after 0x; always in the C locale. Unlike rigctld, nothing may follow the
// number: "14.5MHz" is refused rather than read as 14 Hz.
std::optional<double> number(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    auto format = std::chars_format::general;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        format = std::chars_format::hex;
        text.remove_prefix(2);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    double v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v, format);
    if (ec != std::errc() || p != end || !std::isfinite(v))
        return std::nullopt;
    return negative ? -v : v;
}

std::optional<RigLevel> levelNamed(const std::string& name)
{
    if (name == "AF")
        return RigLevel::Volume;
    if (name == "SQL")
        return RigLevel::Squelch;
    return std::nullopt;
}

bool isHamlibLevel(const std::string& name)
{
    static const char* const names[] = {
        "PREAMP",  "ATT",     "VOXDELAY", "RF",       "IF",      "APF",          "NR",         "PBT_IN",
        "PBT_OUT", "CWPITCH", "RFPOWER",  "MICGAIN",  "KEYSPD",  "NOTCHF",       "COMP",       "AGC",
        "BKINDL",  "BAL",     "METER",    "VOXGAIN",  "ANTIVOX", "SLOPE_LOW",    "SLOPE_HIGH", "RAWSTR",
        "SQLSTAT", "SWR",     "ALC",      "STRENGTH", "NB",      "MONITOR_GAIN", "USB_AF"};
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

// In the C locale whatever the desktop's language: a client reads "0,5" as 0.
std::string levelText(double fraction)
{
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, fraction, std::chars_format::fixed, 6);
    return ec == std::errc() ? std::string(buf, end) : std::string("0.000000");
}

int codeOf(RigOutcome o)
{
    switch (o) {
    case RigOutcome::Ok:
        return rprt::Ok;
    case RigOutcome::Refused:
        return rprt::Rejected;
    case RigOutcome::TimedOut:
        return rprt::TimedOut;
    }
    return rprt::Protocol;
}

}  // namespace

std::span<const RigCommandRow> RigCommands()
{
    using S = RigSession;
    static constexpr RigCommandRow rows[] = {
        // letter, name, VFO first, arguments after it, handler
        {'f', "get_freq", true, 0, &S::getFreq},
        {'F', "set_freq", true, 1, &S::setFreq},
        {'m', "get_mode", true, 0, &S::getMode},
        {'M', "set_mode", true, 2, &S::setMode},
        {'v', "get_vfo", false, 0, &S::getVfo},
        {'V', "set_vfo", false, 1, &S::setVfo},
        {'l', "get_level", true, 1, &S::getLevel},
        {'L', "set_level", true, 2, &S::setLevel},
        {'t', "get_ptt", true, 0, &S::getPtt},
        {'T', "set_ptt", true, 1, &S::setPtt},
        {'q', "quit", false, 0, &S::quit},
        {'Q', "quit", false, 0, &S::quit},
        {0, "dump_state", false, 0, &S::dumpState},
        {0, "chk_vfo", false, 0, &S::chkVfo},
        {0, "get_powerstat", false, 0, &S::getPowerstat},
        {0, "set_vfo_opt", false, 1, &S::setVfoOpt},
        {0, "get_lock_mode", false, 0, &S::getLockMode},
        {'s', "get_split_vfo", true, 0, &S::getSplitVfo},
        {'S', "set_split_vfo", true, 2, &S::setSplitVfo},
        // What this receiver lacks.
        {0, "set_lock_mode", false, 0, nullptr},
        {'1', "dump_caps", false, 0, nullptr},
        {'i', "get_split_freq", false, 0, nullptr},
        {'I', "set_split_freq", false, 0, nullptr},
        {'x', "get_split_mode", false, 0, nullptr},
        {'X', "set_split_mode", false, 0, nullptr},
        {'j', "get_rit", false, 0, nullptr},
        {'J', "set_rit", false, 0, nullptr},
        {'z', "get_xit", false, 0, nullptr},
        {'Z', "set_xit", false, 0, nullptr},
        {'u', "get_func", false, 0, nullptr},
        {'U', "set_func", false, 0, nullptr},
        {'p', "get_parm", false, 0, nullptr},
        {'P', "set_parm", false, 0, nullptr},
        {'e', "get_mem", false, 0, nullptr},
        {'E', "set_mem", false, 0, nullptr},
        {'n', "get_ts", false, 0, nullptr},
        {'N', "set_ts", false, 0, nullptr},
        {'r', "get_rptr_shift", false, 0, nullptr},
        {'R', "set_rptr_shift", false, 0, nullptr},
        {'c', "get_ctcss_tone", false, 0, nullptr},
        {'C', "set_ctcss_tone", false, 0, nullptr},
        {'d', "get_dcs_code", false, 0, nullptr},
        {'D', "set_dcs_code", false, 0, nullptr},
        {'y', "get_ant", false, 0, nullptr},
        {'Y', "set_ant", false, 0, nullptr},
        {'_', "get_info", false, 0, nullptr},
        {'G', "vfo_op", false, 0, nullptr},
        {'g', "scan", false, 0, nullptr},
        {'w', "send_cmd", false, 0, nullptr},
        {'b', "send_morse", false, 0, nullptr},
        {0, "set_powerstat", false, 0, nullptr},
        {0, "get_dcd", false, 0, nullptr},
        {0, "get_vfo_info", false, 0, nullptr},
        {0, "get_rig_info", false, 0, nullptr},
    };
    return rows;
}

void RigCall::answerOutcome(RigOutcome outcome) const { answerCode(codeOf(outcome)); }

void RigSession::dispatch(const RigRequest& request)
{
    // Only the first answer to the request in flight counts: a late or repeated callback
    // must not answer a later request.
    RigCall call{request, side_, request.args,
                 [weak = std::weak_ptr<RigSession*>(self_), ticket = ticket_](const std::string& text) {
                     if (auto s = weak.lock(); s && (*s)->busy_ && (*s)->ticket_ == ticket)
                         (*s)->answer(text);
                 }};
    if (request.kind == RigRequest::Kind::TooLong)
        return call.answerCode(rprt::Protocol);
    if (request.kind != RigRequest::Kind::Command)
        return call.answerCode(rprt::NotAvailable);
    const RigCommandRow& row = *request.command;
    if (vfoMode_ && row.vfo) {
        call.side = call.args.empty() ? -1 : sideNamed(call.args.front(), side_);
        if (!call.args.empty())
            call.args.erase(call.args.begin());
    }
    if (call.side < 0 || call.args.size() != row.args)
        return call.answerCode(rprt::InvalidArgument);
    (this->*row.handle)(call);
}

void RigSession::getFreq(RigCall& call)
{
    backend_.getFrequency(call.side, [call](RigOutcome o, long long hz) {
        if (o != RigOutcome::Ok)
            return call.answerOutcome(o);
        call.answerValues({{"Frequency", std::to_string(hz)}});
    });
}

void RigSession::setFreq(RigCall& call)
{
    const auto hz = number(call.args[0]);
    if (!hz || *hz < 0 || *hz >= 1e10)
        return call.answerCode(rprt::InvalidArgument);
    backend_.setFrequency(call.side, std::llround(*hz), [call](RigOutcome o) { call.answerOutcome(o); });
}

void RigSession::getMode(RigCall& call)
{
    backend_.getMode(call.side, [call](RigOutcome o, RigMode m) {
        if (o != RigOutcome::Ok)
            return call.answerOutcome(o);
        call.answerValues({{"Mode", RigModeName(m)}, {"Passband", std::to_string(NormalPassbandHz(m))}});
    });
}

void RigSession::setMode(RigCall& call)
{
    const auto mode = RigModeFromName(call.args[0]);
    if (!mode || !number(call.args[1]))
        return call.answerCode(rprt::InvalidArgument);
    backend_.setMode(call.side, *mode, [call](RigOutcome o) { call.answerOutcome(o); });
}

void RigSession::getVfo(RigCall& call) { call.answerValues({{"VFO", vfoName(side_)}}); }

void RigSession::setVfo(RigCall& call)
{
    const VfoName* vfo = vfoNamed(call.args[0]);
    if (!vfo || !vfo->selectable)
        return call.answerCode(rprt::InvalidArgument);
    if (vfo->side >= 0) {
        side_ = vfo->side;
        abNames_ = vfo->abNames;
    }
    call.answerCode(rprt::Ok);
}

void RigSession::getLevel(RigCall& call)
{
    const auto level = levelNamed(call.args[0]);
    if (!level)
        return call.answerCode(isHamlibLevel(call.args[0]) ? rprt::NotAvailable : rprt::InvalidArgument);
    backend_.getLevel(call.side, *level, [call](RigOutcome o, double f) {
        if (o != RigOutcome::Ok)
            return call.answerOutcome(o);
        call.answerValues({{"", levelText(f)}});
    });
}

void RigSession::setLevel(RigCall& call)
{
    const auto level = levelNamed(call.args[0]);
    if (!level)
        return call.answerCode(isHamlibLevel(call.args[0]) ? rprt::NotAvailable : rprt::InvalidArgument);
    const auto value = number(call.args[1]);
    if (!value || *value < 0 || *value > 1)
        return call.answerCode(rprt::InvalidArgument);
    backend_.setLevel(call.side, *level, *value, [call](RigOutcome o) { call.answerOutcome(o); });
}

void RigSession::getPtt(RigCall& call) { call.answerValues({{"PTT", "0"}}); }

// A receiver: "receive" is what it does anyway; transmitting it cannot.
void RigSession::setPtt(RigCall& call)
{
    const auto ptt = number(call.args[0]);
    if (!ptt)
        return call.answerCode(rprt::InvalidArgument);
    call.answerCode(*ptt == 0 ? rprt::Ok : rprt::NotAvailable);
}

void RigSession::quit(RigCall& call)
{
    call.answerCode(rprt::Ok);
    stop();
    if (onQuit_)
        onQuit_();
}

void RigSession::dumpState(RigCall& call) { call.finish(DumpStateText()); }

void RigSession::chkVfo(RigCall& call)
{
    const std::string on = vfoMode_ ? "1" : "0";
    call.finish(call.request.extended() ? "ChkVFO: " + on + "\n" : on + "\n");
}

void RigSession::getPowerstat(RigCall& call) { call.answerValues({{"Power Status", backend_.powered() ? "1" : "0"}}); }

// The client library asks before every mode change and keeps the mode when locked.
void RigSession::getLockMode(RigCall& call) { call.answerValues({{"Locked", "0"}}); }

void RigSession::setVfoOpt(RigCall& call)
{
    if (call.args[0] != "0" && call.args[0] != "1")
        return call.answerCode(rprt::InvalidArgument);
    vfoMode_ = call.args[0] == "1";
    call.answerCode(rprt::Ok);
}

// Without split, the side that receives is the one that would transmit.
void RigSession::getSplitVfo(RigCall& call) { call.answerValues({{"Split", "0"}, {"TX VFO", vfoName(call.side)}}); }

// Split off is how the receiver works anyway; on it cannot do, as rigctld answers for a
// rig without split.
void RigSession::setSplitVfo(RigCall& call)
{
    const auto split = number(call.args[0]);
    if (!split || sideNamed(call.args[1], side_) < 0)
        return call.answerCode(rprt::InvalidArgument);
    call.answerCode(*split == 0 ? rprt::Ok : rprt::NotAvailable);
}
