// SPDX-License-Identifier: GPL-3.0-or-later
#include "RigSession.h"

#include "FrequencyText.h"
#include "RigValues.h"

#include <charconv>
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
    if (r.kind == RigRequest::Kind::Empty)
        return;
    queue_.push_back(std::move(r));
    pump();
}

void RigSession::handleTooLongLine()
{
    if (stopped_)
        return;
    RigRequest r;
    r.kind = RigRequest::Kind::TooLong;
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

std::string RigSession::vfoName(int side) const
{
    if (abNames_)
        return side ? "VFOB" : "VFOA";
    return side ? "Sub" : "Main";
}
