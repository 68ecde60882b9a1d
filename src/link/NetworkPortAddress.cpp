// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkPortAddress.h"

#include <charconv>

namespace {

// Reads and writes the address of a network serial port. Parsing narrows one view of the text step
// by step: outer blanks, scheme, one trailing slash, then a split into host and port. The first
// part that does not fit ends it with nothing, so a caller never gets a half-filled address.
// Writing puts back the brackets that parsing took off, so a parsed address comes through a round
// trip unchanged.
std::string_view Trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Only `s` is folded to lower case, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_';
}

// Judged by characters alone: at least one colon, the rest hex digits, colons and dots. How the
// groups are arranged is not checked.
bool IsIpv6(std::string_view s)
{
    if (s.empty() || s.find(':') == std::string_view::npos)
        return false;
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.'))
            return false;
    return true;
}

}  // namespace

bool IsNetworkHost(std::string_view host)
{
    if (host.empty() || host.size() > 253)
        return false;
    if (IsIpv6(host))
        return true;
    for (const char c : host)
        if (!IsNameChar(c))
            return false;
    return host.front() != '-' && host.front() != '.';
}

std::optional<NetworkPortAddress> ParseNetworkPortAddress(std::string_view text)
{
    text = Trimmed(text);
    NetworkPortAddress a;
    if (StartsWithNoCase(text, "rfc2217://")) {
        a.protocol = NetworkPortAddress::Protocol::Rfc2217;
        text.remove_prefix(10);
    } else if (StartsWithNoCase(text, "tcp://")) {
        a.protocol = NetworkPortAddress::Protocol::RawTcp;
        text.remove_prefix(6);
    } else {
        return std::nullopt;
    }
    if (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    // The last colon, because an IPv6 host has its own: "[fe80::1]:2217" splits into "[fe80::1]"
    // and "2217".
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    // A host with colons counts only in brackets; bare "fe80::1:3001" is refused, as its port
    // could be part of the address.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        if (!IsIpv6(host))
            return std::nullopt;
    } else if (host.find(':') != std::string_view::npos || !IsNetworkHost(host)) {
        return std::nullopt;
    }
    if (!IsNetworkHost(host))
        return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    // from_chars stops at the first character that is no digit, so `end` must reach the end of the
    // text: "80x" is refused here, as is 65536.
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535)
        return std::nullopt;
    a.host = std::string(host);
    a.port = number;
    return a;
}

std::string NetworkPortText(const NetworkPortAddress& address)
{
    std::string text = address.protocol == NetworkPortAddress::Protocol::Rfc2217 ? "rfc2217://" : "tcp://";
    if (address.host.find(':') != std::string::npos)
        text += "[" + address.host + "]";
    else
        text += address.host;
    return text + ":" + std::to_string(address.port);
}
