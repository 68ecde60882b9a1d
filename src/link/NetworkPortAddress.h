// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a network COM port leads, as written in the [ports] group of vqr30-panel.conf:
// "rfc2217://shack-pi:2217" (Telnet with COM-PORT-OPTION) or "tcp://mast-box:3001" (raw
// bytes). Hosts are names, IPv4 addresses, or IPv6 addresses in brackets.
#include <optional>
#include <string>
#include <string_view>

struct NetworkPortAddress {
    enum class Protocol { Rfc2217, RawTcp };

    Protocol protocol = Protocol::Rfc2217;
    std::string host;  // without brackets
    int port = 0;      // 1 to 65535

    bool operator==(const NetworkPortAddress&) const = default;
};

// Blanks around the text are allowed, the scheme in either case; nothing when the text is
// no such address.
std::optional<NetworkPortAddress> ParseNetworkPortAddress(std::string_view text);

// The address as the settings file keeps it.
std::string NetworkPortText(const NetworkPortAddress& address);

// A host as typed in a dialog: a name or an address, no blanks, no scheme, no port.
bool IsNetworkHost(std::string_view host);
