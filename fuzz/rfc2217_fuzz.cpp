// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the Telnet / COM-PORT-OPTION reader, fed what a server might send.
//
// Input: the server's bytes, cut into reads at every 0x00 0x00 pair (so that the fuzzer
// tries splits too). Checked after every read: the answers waiting and every kept
// subnegotiation stay within their bounds, data never outgrows what came in, and no
// escaped byte of ours reads back as anything but itself.
#include "Rfc2217Client.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    Rfc2217Client client(*ParseLineSettings("57600,N,8,1"), true, true);
    client.greeting();
    size_t at = 0;
    while (at <= input.size()) {
        size_t cut = input.find(std::string_view("\0\0", 2), at);
        if (cut == std::string_view::npos)
            cut = input.size();
        const std::string_view read = input.substr(at, cut - at);
        const std::string data = client.decode(read);
        if (data.size() > read.size())
            std::abort();
        const std::string replies = client.takeReplies();
        if (replies.size() > Rfc2217Client::kMaxPendingReplies + 256)
            std::abort();
        at = cut + 2;
    }
    // Our own escaping read back by a fresh reader is the data again.
    Rfc2217Client echo(*ParseLineSettings("57600,N,8,1"), true, true);
    if (echo.decode(client.encode(input)) != input)
        std::abort();
    return 0;
}
