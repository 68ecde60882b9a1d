/*
 * Turns serial line settings and data into Telnet bytes and takes a server's Telnet stream apart
 * again. The reader strips commands from the data byte by byte and hands negotiations to the
 * client, which keeps one state per option and direction and queues its answers. The greeting
 * should go out before the server's bytes are decoded, since it marks the options whose answers
 * are awaited. After each decode the caller fetches the queued answers and sends them; the line
 * settings travel in that queue too, behind the acceptance of COM-PORT-OPTION.
 */
#include "Rfc2217Client.h"

namespace telnet {

std::string Escaped(std::string_view data)
{
    std::string out;
    out.reserve(data.size());
    for (const char c : data) {
        out += c;
        if (static_cast<unsigned char>(c) == IAC)
            out += c;
    }
    return out;
}

// Just the value is escaped, as the framing bytes must stay single to be read as commands. A speed
// of 65280 is the bytes 0, 0, 255, 0 and goes out as 0, 0, 255, 255, 0.
std::string ComPortCommand(unsigned char command, std::string_view value)
{
    std::string out{char(IAC), char(SB), char(COM_PORT), char(command)};
    out += Escaped(value);
    out += char(IAC);
    out += char(SE);
    return out;
}

namespace {

unsigned char ParityCode(LineSettings::Parity parity)
{
    switch (parity) {
    case LineSettings::Parity::None:
        return 1;
    case LineSettings::Parity::Odd:
        return 2;
    case LineSettings::Parity::Even:
        return 3;
    case LineSettings::Parity::Mark:
        return 4;
    case LineSettings::Parity::Space:
        return 5;
    }
    return 1;
}

// The protocol's codes are not bit counts: 2 means two stop bits and 3 means one and a half.
unsigned char StopCode(LineSettings::StopBits stop)
{
    switch (stop) {
    case LineSettings::StopBits::One:
        return 1;
    case LineSettings::StopBits::Two:
        return 2;
    case LineSettings::StopBits::OneAndHalf:
        return 3;
    }
    return 1;
}

std::string Byte(unsigned char b) { return std::string(1, char(b)); }

}  // namespace

std::string LineSetupCommands(const LineSettings& line, bool dtr, bool rts)
{
    const auto baud = static_cast<std::uint32_t>(line.baudRate);
    // Four bytes, highest first, as the protocol wants: 9600 becomes 0, 0, 37, 128.
    const std::string speed{char(baud >> 24), char(baud >> 16), char(baud >> 8), char(baud)};
    std::string out = ComPortCommand(SET_BAUDRATE, speed);
    out += ComPortCommand(SET_DATASIZE, Byte(static_cast<unsigned char>(line.dataBits)));
    out += ComPortCommand(SET_PARITY, Byte(ParityCode(line.parity)));
    out += ComPortCommand(SET_STOPSIZE, Byte(StopCode(line.stopBits)));
    out += ComPortCommand(SET_CONTROL, Byte(CONTROL_NO_FLOW));
    out += ComPortCommand(SET_CONTROL, Byte(dtr ? CONTROL_DTR_ON : CONTROL_DTR_OFF));
    out += ComPortCommand(SET_CONTROL, Byte(rts ? CONTROL_RTS_ON : CONTROL_RTS_OFF));
    // The receiver's line and modem state are of no use here: the server need not tell.
    out += ComPortCommand(SET_LINESTATE_MASK, Byte(0));
    out += ComPortCommand(SET_MODEMSTATE_MASK, Byte(0));
    return out;
}

bool StartsWithCommand(std::string_view bytes)
{
    constexpr unsigned char NOP = 241;
    // A lone IAC does not tell yet whether a command or a doubled data byte follows, so it counts
    // as no.
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != IAC)
        return false;
    const auto verb = static_cast<unsigned char>(bytes[1]);
    return verb >= NOP && verb <= DONT;
}

}  // namespace telnet

using namespace telnet;

namespace {

// COM-PORT-OPTION is ours to perform: a server's DO for it is accepted, while a server that offers
// it with WILL gets DONT.
bool WeDo(unsigned char option) { return option == BINARY || option == SGA || option == COM_PORT; }
bool ServerMayDo(unsigned char option) { return option == BINARY || option == SGA; }

}  // namespace

Rfc2217Client::Rfc2217Client(LineSettings line, bool dtr, bool rts) : line_(line), dtr_(dtr), rts_(rts) {}

std::string Rfc2217Client::greeting()
{
    std::string out;
    for (const unsigned char option : {BINARY, SGA, COM_PORT}) {
        // Asked lets onNegotiation see the server's DO as the answer to this offer and not as a
        // new request, which would need another WILL.
        us_[option] = Side::Asked;
        out += {char(IAC), char(WILL), char(option)};
    }
    for (const unsigned char option : {BINARY, SGA}) {
        him_[option] = Side::Asked;
        out += {char(IAC), char(DO), char(option)};
    }
    return out;
}

// The state, the verb and the partial subnegotiation live in members, so a command cut by the end
// of one read goes on with the next call. Hooks run in the middle of decoding, in stream order.
std::string TelnetReader::decode(std::string_view wire)
{
    std::string data;
    data.reserve(wire.size());
    for (const char c : wire) {
        const auto b = static_cast<unsigned char>(c);
        switch (state_) {
        case State::Data:
            if (b == IAC)
                state_ = State::Iac;
            else
                data += c;
            break;
        case State::Iac:
            // Set first, so that a two-byte command ends here; the branches that expect more bytes
            // override it.
            state_ = State::Data;
            if (b == IAC) {
                data += c;
            } else if (b >= WILL && b <= DONT) {
                verb_ = b;
                state_ = State::Option;
            } else if (b == SB) {
                sub_.clear();
                state_ = State::Sub;
            } else if (b == SE) {
                ++junk_;  // an end with no beginning
            }
            // NOP, data mark, break, go ahead and the like mean nothing on this line.
            break;
        case State::Option:
            state_ = State::Data;
            onNegotiation(verb_, b);
            break;
        case State::Sub:
            if (b == IAC) {
                // Whether this IAC is a doubled value byte or the start of the end mark shows with
                // the next byte.
                state_ = State::SubIac;
            } else if (sub_.size() < kMaxSubnegotiation) {
                sub_ += c;
            } else {
                // Nothing we know is this long: it is junk, and what follows is data again,
                // so that a missing end never swallows the line.
                junk_ += sub_.size();
                sub_.clear();
                state_ = State::Data;
                data += c;
            }
            break;
        case State::SubIac:
            if (b == IAC) {
                state_ = State::Sub;
                if (sub_.size() < kMaxSubnegotiation)
                    sub_ += c;
            } else if (b == SE) {
                state_ = State::Data;
                ++subnegotiations_;
                // The hook gets a view of sub_, which is cleared right after, so an override must
                // copy what it wants to keep.
                onSubnegotiation(sub_);
                sub_.clear();
            } else {
                // A command in the middle: the subnegotiation was cut short. Dropped, and
                // the command read as one.
                junk_ += sub_.size();
                sub_.clear();
                // The IAC before this byte is already used up, so the state must stand at Iac
                // before the byte is decoded again as a verb. The nested call handles that one
                // byte and cannot come back to this branch.
                state_ = State::Iac;
                const std::string rest = decode(std::string_view(&c, 1));
                data += rest;
            }
            break;
        }
    }
    return data;
}

void Rfc2217Client::reply(unsigned char verb, unsigned char option)
{
    // An answer is queued whole or not at all, so the server never gets a cut command.
    if (replies_.size() + 3 > kMaxPendingReplies)
        return;
    replies_ += {char(IAC), char(verb), char(option)};
}

// Answers go out just when a state changes or a request is first refused. Confirming an option
// that is already on could make both ends answer each other without end.
void Rfc2217Client::onNegotiation(unsigned char verb, unsigned char option)
{
    Side& us = us_[option];
    Side& him = him_[option];
    switch (verb) {
    case DO:
        if (us == Side::On)
            break;
        if (!WeDo(option)) {
            // Said no once; a server asking again and again gets no more answers.
            if (us != Side::Refused)
                reply(WONT, option);
            us = Side::Refused;
            break;
        }
        // After our own offer the DO is the server's consent and needs no answer; an option not
        // offered, or refused before, is confirmed with WILL.
        if (us != Side::Asked)
            reply(WILL, option);
        us = Side::On;
        // Sent once per client, with DTR and RTS as they stand now. The settings are appended
        // directly, past the limit that reply() keeps.
        if (option == COM_PORT && !settingsSent_) {
            replies_ += LineSetupCommands(line_, dtr_, rts_);
            settingsSent_ = true;
        }
        break;
    case DONT:
        // Switching off an active option is confirmed; a DONT that answers our offer just marks it
        // refused.
        if (us == Side::On)
            reply(WONT, option);
        if (us == Side::On || us == Side::Asked)
            us = Side::Refused;
        break;
    // The mirror of DO for the server's side: WILL answers our DO, or is an offer to be taken with
    // DO or turned down with DONT.
    case WILL:
        if (him == Side::On)
            break;
        if (!ServerMayDo(option)) {
            if (him != Side::Refused)
                reply(DONT, option);
            him = Side::Refused;
            break;
        }
        if (him != Side::Asked)
            reply(DO, option);
        him = Side::On;
        break;
    case WONT:
        if (him == Side::On)
            reply(DONT, option);
        if (him == Side::On || him == Side::Asked)
            him = Side::Refused;
        break;
    default:
        break;
    }
}

std::string Rfc2217Client::takeReplies()
{
    std::string out;
    // The swap empties the queue, so each answer is handed out once.
    out.swap(replies_);
    return out;
}

std::string Rfc2217Client::setDtr(bool on)
{
    // Stored before the check, so that a change made before the line setup goes out is carried by
    // it.
    dtr_ = on;
    if (!settingsSent_ || !comPortAccepted())
        return {};
    return ComPortCommand(SET_CONTROL, std::string(1, char(on ? CONTROL_DTR_ON : CONTROL_DTR_OFF)));
}

std::string Rfc2217Client::setRts(bool on)
{
    rts_ = on;
    if (!settingsSent_ || !comPortAccepted())
        return {};
    return ComPortCommand(SET_CONTROL, std::string(1, char(on ? CONTROL_RTS_ON : CONTROL_RTS_OFF)));
}
