// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The server side of Telnet with the COM-PORT-OPTION (RFC 2217), as ser2net's
// telnet(rfc2217) speaks it: takes BINARY, SGA and COM-PORT-OPTION, acknowledges every
// line setting a client sends and remembers it, refuses everything else.
#include "Rfc2217Client.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class ComPortServer : public TelnetReader {
public:
    // What the server offers and asks for as soon as a client connects.
    std::string greeting();
    // Data on its way to the client, IAC doubled.
    std::string encode(std::string_view data) const { return telnet::Escaped(data); }
    // Answers owed to the client.
    std::string takeReplies();
    // What the client set since the last call, one line each: "baud 57600", "dtr on".
    std::vector<std::string> takeSettings();

    bool comPortTaken() const { return comPort_; }

protected:
    void onNegotiation(unsigned char verb, unsigned char option) override;
    void onSubnegotiation(std::string_view body) override;

private:
    void reply(unsigned char verb, unsigned char option);

    std::string replies_;
    std::vector<std::string> settings_;
    // Options whose state the server has said (to either side), so that it answers once.
    std::array<bool, 256> weSaid_{};
    std::array<bool, 256> theySaid_{};
    bool comPort_ = false;
};
