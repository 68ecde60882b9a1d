// SPDX-License-Identifier: GPL-3.0-or-later
// The form of a network port's address in the settings file.
#include "NetworkPortAddress.h"

#include <gtest/gtest.h>

namespace {

using Protocol = NetworkPortAddress::Protocol;

TEST(NetworkPortAddressTest, ReadsTheFormsUsersWrite)
{
    const struct {
        const char* text;
        Protocol protocol;
        const char* host;
        int port;
        const char* written;
    } cases[] = {
        {"rfc2217://shack-pi:2217", Protocol::Rfc2217, "shack-pi", 2217, "rfc2217://shack-pi:2217"},
        {"tcp://mast-box:3001", Protocol::RawTcp, "mast-box", 3001, "tcp://mast-box:3001"},
        {"  RFC2217://192.168.1.20:7000/ ", Protocol::Rfc2217, "192.168.1.20", 7000, "rfc2217://192.168.1.20:7000"},
        {"TCP://loft.example.org:1", Protocol::RawTcp, "loft.example.org", 1, "tcp://loft.example.org:1"},
        {"tcp://[::1]:65535", Protocol::RawTcp, "::1", 65535, "tcp://[::1]:65535"},
        {"rfc2217://[fe80::1:2]:2217", Protocol::Rfc2217, "fe80::1:2", 2217, "rfc2217://[fe80::1:2]:2217"},
    };
    for (const auto& c : cases) {
        const auto a = ParseNetworkPortAddress(c.text);
        // The checks below dereference the result, so an unread text has to end the test here.
        ASSERT_TRUE(a) << c.text;
        EXPECT_EQ(a->protocol, c.protocol) << c.text;
        EXPECT_EQ(a->host, c.host) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
        EXPECT_EQ(NetworkPortText(*a), c.written) << c.text;
        // Writing and reading again must give an equal address, or a saved setting would change on
        // its next load.
        EXPECT_EQ(ParseNetworkPortAddress(NetworkPortText(*a)), a) << c.text;
    }
}

// Ports 0 and 65536 lie just outside the accepted 1 to 65535, and signs or trailing letters spoil
// a port.
TEST(NetworkPortAddressTest, RefusesWhatIsNoAddress)
{
    for (const char* text :
         {"", "shack-pi:2217", "/dev/ttyUSB0", "telnet://shack-pi:2217", "rfc2217://shack-pi",
          "rfc2217://shack-pi:", "rfc2217://:2217", "rfc2217://shack-pi:0", "rfc2217://shack-pi:65536",
          "rfc2217://shack-pi:22x", "rfc2217://shack-pi:-1", "rfc2217://shack pi:2217", "tcp://::1:2217",
          "tcp://[shack]:2217", "tcp://-x:1", "tcp://a/b:1", "rfc2217://shack-pi:+2217", "tcp://[::1]2217"})
        EXPECT_FALSE(ParseNetworkPortAddress(text)) << '"' << text << '"';
}

}  // namespace
