#include "RigSession.h"

#include "FrequencyText.h"
#include "RigValues.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// Hamlib's bits for what the receiver has: the sides as VFOA and Main, VFOB and Sub; levels
// AF and SQL.
constexpr unsigned kMainVfos = 0x4000001;
constexpr unsigned kSubVfos = 0x2000002;
constexpr const char* kLevels = "0x28";
constexpr RigMode kAllModes[] = {RigMode::FM, RigMode::WFM, RigMode::AM, RigMode::LSB, RigMode::USB, RigMode::CW};

unsigned hamlibModeBit(RigMode mode)
{
    switch (mode) {
    case RigMode::AM:
        return 0x1;
    case RigMode::CW:
        return 0x2;
    case RigMode::USB:
        return 0x4;
    case RigMode::LSB:
        return 0x8;
    case RigMode::FM:
        return 0x20;
    case RigMode::WFM:
        return 0x40;
    }
    return 0;
}

std::string hex(unsigned bits)
{
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, bits, 16);
    return "0x" + std::string(buf, ec == std::errc() ? end : buf);
}

std::string modesOf(int side)
{
    unsigned bits = 0;
    for (RigMode m : kAllModes)
        if (side < 0 || SideTakesMode(side, m))
            bits |= hamlibModeBit(m);
    return hex(bits);
}

// The side a VFO name stands for, current for the current VFO; -1 when not one of ours.
int sideNamed(const std::string& vfo, int current)
{
    if (vfo == "Main" || vfo == "VFOA")
        return 0;
    if (vfo == "Sub" || vfo == "VFOB")
        return 1;
    if (vfo == "currVFO" || vfo == "VFO")
        return current;
    return -1;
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

bool takesVfo(RigCommand c)
{
    switch (c) {
    case RigCommand::GetFreq:
    case RigCommand::SetFreq:
    case RigCommand::GetMode:
    case RigCommand::SetMode:
    case RigCommand::GetLevel:
    case RigCommand::SetLevel:
    case RigCommand::GetPtt:
    case RigCommand::SetPtt:
    case RigCommand::GetSplitVfo:
    case RigCommand::SetSplitVfo:
        return true;
    default:
        return false;
    }
}

// Arguments each command needs after the VFO.
std::size_t argCount(RigCommand c)
{
    switch (c) {
    case RigCommand::SetFreq:
    case RigCommand::SetVfo:
    case RigCommand::GetLevel:
    case RigCommand::SetPtt:
    case RigCommand::SetVfoOpt:
        return 1;
    case RigCommand::SetMode:
    case RigCommand::SetLevel:
    case RigCommand::SetSplitVfo:
        return 2;
    default:
        return 0;
    }
}

}  // namespace

std::string DumpStateText()
{
    const std::string range =
        std::to_string(kLowestFrequencyHz) + ".000000 " + std::to_string(kHighestFrequencyHz) + ".000000 ";
    std::string s;
    s += "1\n";  // protocol version
    s += "2\n";  // model: Hamlib NET rigctl
    s += "0\n";  // ITU region
    // A receive range per side, with the modes that side takes.
    s += range + modesOf(0) + " -1 -1 " + hex(kMainVfos) + " 0x0\n";
    s += range + modesOf(1) + " -1 -1 " + hex(kSubVfos) + " 0x0\n";
    s += "0 0 0 0 0 0 0\n";          // end of receive ranges
    s += "0 0 0 0 0 0 0\n";          // no transmit ranges
    s += modesOf(-1) + " 1\n0 0\n";  // tuning steps
    for (RigMode m : kAllModes)      // filters: the passband get_mode reports
        s += hex(hamlibModeBit(m)) + " " + std::to_string(NormalPassbandHz(m)) + "\n";
    s += "0 0\n";
    s += "0\n0\n0\n0\n";  // max RIT, XIT, IF shift; announces
    s += "\n\n";          // preamps, attenuators
    s += "0x0\n0x0\n";    // functions get / set
    s += std::string(kLevels) + "\n" + kLevels + "\n";
    s += "0x0\n0x0\n";  // parameters get / set
    s += "vfo_ops=0x0\nptt_type=0x0\ntargetable_vfo=0x3\n";
    s += "has_set_vfo=1\nhas_get_vfo=1\nhas_set_freq=1\nhas_get_freq=1\n";
    s += "has_set_conf=0\nhas_get_conf=0\nhas_power2mW=0\nhas_mW2power=0\ntimeout=0\nrig_model=2\n";
    s += "done\n";
    return s;
}

RigSession::RigSession(RigBackend& backend, Send send, std::function<void()> onQuit)
    : backend_(backend), send_(std::move(send)), onQuit_(std::move(onQuit)), self_(std::make_shared<RigSession*>(this))
{
}

RigSession::~RigSession() { stop(); }

void RigSession::stop()
{
    stopped_ = true;
    queue_.clear();
    self_.reset();
}

void RigSession::handleLine(std::string_view line)
{
    if (stopped_)
        return;
    RigRequest r = ParseRigRequest(line);
    if (r.command == RigCommand::Empty)
        return;
    queue_.push_back(std::move(r));
    pump();
}

void RigSession::handleTooLongLine()
{
    if (stopped_)
        return;
    RigRequest r;
    r.command = RigCommand::TooLong;
    queue_.push_back(std::move(r));
    pump();
}

void RigSession::pump()
{
    // Answers a backend gives at once come back inside dispatch(): the loop, not
    // recursion, takes the next request.
    if (pumping_)
        return;
    pumping_ = true;
    while (!stopped_ && !busy_ && !queue_.empty()) {
        RigRequest r = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        dispatch(r);
    }
    pumping_ = false;
}

void RigSession::answer(const std::string& text)
{
    ++ticket_;
    busy_ = false;
    if (stopped_)
        return;
    send_(text);
    pump();
}

int RigSession::takeSide(RigRequest& r) const
{
    if (!vfoMode_ || !takesVfo(r.command))
        return side_;
    if (r.args.empty())
        return -1;
    const std::string vfo = r.args.front();
    r.args.erase(r.args.begin());
    return sideNamed(vfo, side_);
}

std::string RigSession::vfoName(int side) const
{
    if (abNames_)
        return side ? "VFOB" : "VFOA";
    return side ? "Sub" : "Main";
}

void RigSession::dispatch(const RigRequest& request)
{
    RigRequest r = request;
    const RigRequest shown = request;  // the header echoes what the client sent
    // Only the first answer to the request in flight counts: a late or repeated callback
    // must not answer a later request.
    const std::function<void(const std::string&)> finish = [weak = std::weak_ptr<RigSession*>(self_),
                                                            ticket = ticket_](const std::string& text) {
        if (auto s = weak.lock(); s && (*s)->busy_ && (*s)->ticket_ == ticket)
            (*s)->answer(text);
    };
    auto reply = [this, &shown](int code) { return [this, &shown, code]() { answer(FormatCode(shown, code)); }; };
    auto done = [finish, shown](RigOutcome o) { finish(FormatCode(shown, codeOf(o))); };

    if (r.command == RigCommand::TooLong)
        return answer(FormatCode(shown, rprt::Protocol));
    const int side = takeSide(r);
    if (r.command == RigCommand::Unsupported)
        return answer(FormatCode(shown, rprt::NotAvailable));
    if (side < 0 || r.args.size() != argCount(r.command))
        return answer(FormatCode(shown, rprt::InvalidArgument));

    switch (r.command) {
    case RigCommand::GetFreq:
        return backend_.getFrequency(side, [finish, shown](RigOutcome o, long long hz) {
            finish(o == RigOutcome::Ok ? FormatValues(shown, {{"Frequency", std::to_string(hz)}})
                                       : FormatCode(shown, codeOf(o)));
        });
    case RigCommand::SetFreq: {
        const auto hz = number(r.args[0]);
        if (!hz || *hz < 0 || *hz >= 1e10)
            return reply(rprt::InvalidArgument)();
        return backend_.setFrequency(side, std::llround(*hz), done);
    }
    case RigCommand::GetMode:
        return backend_.getMode(side, [finish, shown](RigOutcome o, RigMode m) {
            finish(o == RigOutcome::Ok ? FormatValues(
                       shown, {{"Mode", RigModeName(m)}, {"Passband", std::to_string(NormalPassbandHz(m))}})
                                       : FormatCode(shown, codeOf(o)));
        });
    case RigCommand::SetMode: {
        const auto mode = RigModeFromName(r.args[0]);
        if (!mode || !number(r.args[1]))
            return reply(rprt::InvalidArgument)();
        return backend_.setMode(side, *mode, done);
    }
    case RigCommand::GetVfo:
        return answer(FormatValues(shown, {{"VFO", vfoName(side_)}}));
    case RigCommand::SetVfo: {
        const std::string& vfo = r.args[0];
        if (vfo == "Main" || vfo == "Sub" || vfo == "VFOA" || vfo == "VFOB") {
            side_ = vfo == "Sub" || vfo == "VFOB";
            abNames_ = vfo[0] == 'V';
        } else if (vfo != "currVFO") {
            return reply(rprt::InvalidArgument)();
        }
        return answer(FormatCode(shown, rprt::Ok));
    }
    case RigCommand::GetLevel:
    case RigCommand::SetLevel: {
        const auto level = levelNamed(r.args[0]);
        if (!level)
            return reply(isHamlibLevel(r.args[0]) ? rprt::NotAvailable : rprt::InvalidArgument)();
        if (r.command == RigCommand::GetLevel)
            return backend_.getLevel(side, *level, [finish, shown](RigOutcome o, double f) {
                finish(o == RigOutcome::Ok ? FormatValues(shown, {{"", levelText(f)}}) : FormatCode(shown, codeOf(o)));
            });
        const auto value = number(r.args[1]);
        if (!value || *value < 0 || *value > 1)
            return reply(rprt::InvalidArgument)();
        return backend_.setLevel(side, *level, *value, done);
    }
    case RigCommand::GetPtt:
        return answer(FormatValues(shown, {{"PTT", "0"}}));
    case RigCommand::SetPtt: {
        // A receiver: "receive" is what it does anyway; transmitting it cannot.
        const auto ptt = number(r.args[0]);
        if (!ptt)
            return reply(rprt::InvalidArgument)();
        return reply(*ptt == 0 ? rprt::Ok : rprt::NotAvailable)();
    }
    case RigCommand::Quit:
        answer(FormatCode(shown, rprt::Ok));
        stop();
        if (onQuit_)
            onQuit_();
        return;
    case RigCommand::DumpState:
        return answer(DumpStateText());
    case RigCommand::ChkVfo:
        return answer(shown.extended() ? std::string("ChkVFO: ") + (vfoMode_ ? "1" : "0") + "\n"
                                       : std::string(vfoMode_ ? "1" : "0") + "\n");
    case RigCommand::GetPowerstat:
        return answer(FormatValues(shown, {{"Power Status", backend_.powered() ? "1" : "0"}}));
    case RigCommand::GetSplitVfo:
        // Without split, the side that receives is the one that would transmit.
        return answer(FormatValues(shown, {{"Split", "0"}, {"TX VFO", vfoName(side)}}));
    case RigCommand::SetSplitVfo: {
        // Split off is how the receiver works anyway; on it cannot do, as rigctld answers
        // for a rig without split.
        const auto split = number(r.args[0]);
        if (!split || sideNamed(r.args[1], side_) < 0)
            return reply(rprt::InvalidArgument)();
        return reply(*split == 0 ? rprt::Ok : rprt::NotAvailable)();
    }
    case RigCommand::GetLockMode:
        // The client library asks before every mode change and keeps the mode when locked.
        return answer(FormatValues(shown, {{"Locked", "0"}}));
    case RigCommand::SetVfoOpt: {
        if (r.args[0] != "0" && r.args[0] != "1")
            return reply(rprt::InvalidArgument)();
        vfoMode_ = r.args[0] == "1";
        return answer(FormatCode(shown, rprt::Ok));
    }
    case RigCommand::Empty:
    case RigCommand::Unsupported:
    case RigCommand::TooLong:
        break;
    }
    answer(FormatCode(shown, rprt::NotAvailable));
}
