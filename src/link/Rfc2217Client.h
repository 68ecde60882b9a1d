#pragma once
// The client side of Telnet with the COM-PORT-OPTION (RFC 2217), as a network serial
// server such as ser2net speaks it: no sockets here, only bytes in and bytes out.
//
// The client offers BINARY, SGA and COM-PORT-OPTION and asks the server for BINARY and
// SGA. Once the server takes COM-PORT-OPTION, the line settings go out as its
// subnegotiations. A server that refuses an option is left alone, as a device that
// refuses DTR/RTS is. Whatever the server sends besides data (its line and modem
// notifications, options we do not know, junk) is read and dropped; every buffer is
// bounded, whatever arrives.
#include "LineSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace telnet {

inline constexpr unsigned char IAC = 255;
inline constexpr unsigned char DONT = 254;
inline constexpr unsigned char DO = 253;
inline constexpr unsigned char WONT = 252;
inline constexpr unsigned char WILL = 251;
inline constexpr unsigned char SB = 250;
inline constexpr unsigned char SE = 240;

inline constexpr unsigned char BINARY = 0;
inline constexpr unsigned char ECHO = 1;
inline constexpr unsigned char SGA = 3;
inline constexpr unsigned char COM_PORT = 44;

// COM-PORT-OPTION commands, client to server; the server answers with each plus 100.
inline constexpr unsigned char SET_BAUDRATE = 1;
inline constexpr unsigned char SET_DATASIZE = 2;
inline constexpr unsigned char SET_PARITY = 3;
inline constexpr unsigned char SET_STOPSIZE = 4;
inline constexpr unsigned char SET_CONTROL = 5;
inline constexpr unsigned char SET_LINESTATE_MASK = 10;
inline constexpr unsigned char SET_MODEMSTATE_MASK = 11;

// SET-CONTROL values.
inline constexpr unsigned char CONTROL_NO_FLOW = 1;
inline constexpr unsigned char CONTROL_DTR_ON = 8;
inline constexpr unsigned char CONTROL_DTR_OFF = 9;
inline constexpr unsigned char CONTROL_RTS_ON = 11;
inline constexpr unsigned char CONTROL_RTS_OFF = 12;

// Data bytes as they go on the wire: every IAC doubled.
std::string Escaped(std::string_view data);

// One COM-PORT-OPTION subnegotiation: IAC SB COM-PORT command value IAC SE, the value's
// IAC bytes doubled.
std::string ComPortCommand(unsigned char command, std::string_view value);

// The subnegotiations that set a line up: speed, data bits, parity, stop bits, no flow
// control, DTR and RTS, and no line or modem notifications wanted.
std::string LineSetupCommands(const LineSettings& line, bool dtr, bool rts);

// Whether bytes begin with a Telnet command: IAC and a verb (NOP up to DONT), as a
// server in Telnet mode opens. IAC IAC is a data byte.
bool StartsWithCommand(std::string_view bytes);

}  // namespace telnet

// Reads a Telnet stream: data bytes come back, negotiation and subnegotiations go to the
// hooks. Reads can split anywhere; nothing it keeps grows with what arrives.
class TelnetReader {
public:
    // Longest subnegotiation kept; a longer one is no subnegotiation of ours and is dropped.
    static constexpr std::size_t kMaxSubnegotiation = 64;

    virtual ~TelnetReader() = default;

    // The data bytes of what arrived.
    std::string decode(std::string_view wire);

    // Subnegotiations read (understood or not).
    std::size_t subnegotiationsSeen() const { return subnegotiations_; }
    // Bytes read that were neither data nor well-formed Telnet.
    std::size_t junkBytes() const { return junk_; }

protected:
    // WILL, WONT, DO or DONT of an option.
    virtual void onNegotiation(unsigned char verb, unsigned char option) = 0;
    // A whole subnegotiation, the option first, IAC undoubled.
    virtual void onSubnegotiation(std::string_view body) = 0;

private:
    enum class State { Data, Iac, Option, Sub, SubIac };

    State state_ = State::Data;
    unsigned char verb_ = 0;
    std::string sub_;
    std::size_t subnegotiations_ = 0;
    std::size_t junk_ = 0;
};

class Rfc2217Client : public TelnetReader {
public:
    // Negotiation answers waiting to be sent are held up to this many bytes; a server that
    // keeps asking beyond it gets no more answers.
    static constexpr std::size_t kMaxPendingReplies = 4096;

    Rfc2217Client(LineSettings line, bool dtr, bool rts);

    // What the client sends as soon as the connection stands: its offers and requests.
    std::string greeting();

    // Data bytes on their way out, IAC doubled.
    std::string encode(std::string_view data) const { return telnet::Escaped(data); }

    // decode() reads what the server sent and returns its data bytes. Answers to the
    // server's negotiation (and the line settings, once it takes COM-PORT-OPTION)
    // collect in takeReplies().

    // The bytes to send back now; empty when there are none.
    std::string takeReplies();

    // A change of DTR or RTS: the subnegotiation to send, or nothing while the server
    // has not taken COM-PORT-OPTION (the line setup then carries it).
    std::string setDtr(bool on);
    std::string setRts(bool on);

    bool comPortAccepted() const { return us_[telnet::COM_PORT] == Side::On; }
    bool comPortRefused() const { return us_[telnet::COM_PORT] == Side::Refused; }
    bool lineSettingsSent() const { return settingsSent_; }

protected:
    void onNegotiation(unsigned char verb, unsigned char option) override;
    // The server's answers to our settings and its notifications: not needed.
    void onSubnegotiation(std::string_view) override {}

private:
    enum class Side : unsigned char { Off, Asked, On, Refused };

    void reply(unsigned char verb, unsigned char option);

    LineSettings line_;
    bool dtr_;
    bool rts_;
    std::string replies_;
    // What we do (our WILL) and what we want the server to do (our DO), per option.
    std::array<Side, 256> us_{};
    std::array<Side, 256> him_{};
    bool settingsSent_ = false;
};
