// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComPortServer.h"

using namespace telnet;

namespace {

// Options the client may switch on for its own side. COM_PORT is accepted only there: a DO for it
// is answered WONT in onNegotiation().
bool Takes(unsigned char option) { return option == BINARY || option == SGA || option == COM_PORT; }

std::string Byte(std::string_view value)
{
    // The cast keeps a byte above 127 from printing as a negative number.
    return value.empty() ? "?" : std::to_string(static_cast<unsigned char>(value[0]));
}

// A setting the client sent, as the simulator prints it.
std::string Described(unsigned char command, std::string_view value)
{
    switch (command) {
    case SET_BAUDRATE:
        if (value.size() == 4) {
            unsigned long baud = 0;
            // The four bytes come most significant first: 00 00 E1 00 gives 0xE1 * 256 = 57600.
            for (const char c : value)
                baud = baud << 8 | static_cast<unsigned char>(c);
            return "baud " + std::to_string(baud);
        }
        return "baud ?";
    case SET_DATASIZE:
        return "data bits " + Byte(value);
    case SET_PARITY: {
        static const char* const kNames[] = {"?", "none", "odd", "even", "mark", "space"};
        const unsigned p = value.empty() ? 0 : static_cast<unsigned char>(value[0]);
        // The bound keeps p inside the six names; a missing value counts as 0 and prints "?".
        return std::string("parity ") + (p < 6 ? kNames[p] : "?");
    }
    case SET_STOPSIZE: {
        const unsigned s = value.empty() ? 0 : static_cast<unsigned char>(value[0]);
        return std::string("stop bits ") + (s == 1 ? "1" : s == 2 ? "2" : s == 3 ? "1.5" : "?");
    }
    case SET_CONTROL: {
        const unsigned c = value.empty() ? 0 : static_cast<unsigned char>(value[0]);
        switch (c) {
        case CONTROL_NO_FLOW:
            return "flow control none";
        case CONTROL_DTR_ON:
            return "dtr on";
        case CONTROL_DTR_OFF:
            return "dtr off";
        case CONTROL_RTS_ON:
            return "rts on";
        case CONTROL_RTS_OFF:
            return "rts off";
        default:
            return "control " + std::to_string(c);
        }
    }
    default:
        return "com-port command " + std::to_string(command);
    }
}

}  // namespace

// Marks each option as already said, so the client's answering DO or WILL draws no further reply.
// Without the marks both sides could go on acknowledging each other.
std::string ComPortServer::greeting()
{
    std::string out;
    for (const unsigned char option : {BINARY, SGA}) {
        weSaid_[option] = true;
        out += {char(IAC), char(WILL), char(option)};
    }
    for (const unsigned char option : {BINARY, SGA, COM_PORT}) {
        theySaid_[option] = true;
        out += {char(IAC), char(DO), char(option)};
    }
    return out;
}

void ComPortServer::reply(unsigned char verb, unsigned char option)
{
    // Once 4096 bytes wait, new answers are dropped until takeReplies() empties the buffer, so a
    // client that keeps asking cannot grow it without bound.
    if (replies_.size() < 4096)
        replies_ += {char(IAC), char(verb), char(option)};
}

void ComPortServer::onNegotiation(unsigned char verb, unsigned char option)
{
    switch (verb) {
    case WILL:
        if (option == COM_PORT)
            comPort_ = true;
        // Only the first mention of an option is answered. A refused option is marked too, so
        // repeating it gets no second DONT.
        if (!theySaid_[option])
            reply(Takes(option) ? DO : DONT, option);
        theySaid_[option] = true;
        break;
    case DO:
        if (!weSaid_[option])
            reply(option == BINARY || option == SGA ? WILL : WONT, option);
        weSaid_[option] = true;
        break;
    case WONT:
        if (option == COM_PORT)
            comPort_ = false;
        break;
    default:
        break;
    }
}

// Takes the option byte, the command byte and the value. The acknowledgement carries the command
// plus 100, so command 5 is answered as 105.
void ComPortServer::onSubnegotiation(std::string_view body)
{
    if (body.size() < 2 || static_cast<unsigned char>(body[0]) != COM_PORT)
        return;
    const auto command = static_cast<unsigned char>(body[1]);
    const std::string_view value = body.substr(2);
    if (command < SET_BAUDRATE || command > 12)
        return;
    // Commands above SET_CONTROL are acknowledged but not remembered. With 64 settings waiting,
    // further ones are still acknowledged but no longer recorded.
    if (command <= SET_CONTROL && settings_.size() < 64)
        settings_.push_back(Described(command, value));
    // Every command is acknowledged with its value, as servers do.
    if (replies_.size() < 4096)
        replies_ += ComPortCommand(static_cast<unsigned char>(command + 100), value);
}

std::string ComPortServer::takeReplies()
{
    std::string out;
    // The swap leaves the member empty, so each answer is handed out once.
    out.swap(replies_);
    return out;
}

std::vector<std::string> ComPortServer::takeSettings()
{
    std::vector<std::string> out;
    out.swap(settings_);
    return out;
}
