// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much the web server takes from its clients, and for how long it waits on them: a
// page on a phone needs little, and nothing a client sends may cost the program much.
#include <chrono>
#include <cstddef>

struct WebLimits {
    // Connections open at once, plain and WebSocket together; one more is closed at accept.
    std::size_t connections = 32;
    // A request's line and headers, and its body; a larger body is refused unread.
    std::size_t requestHeadBytes = 8 * 1024;
    std::size_t requestBodyBytes = 16 * 1024;
    // One message from a WebSocket; a larger one closes it.
    std::size_t socketMessageBytes = 4 * 1024;
    // What may wait to be written to one WebSocket; a client that lets more pile up is closed.
    std::size_t socketQueueBytes = 256 * 1024;
    // From a connection's first byte of a request to its last header (and again for the body).
    std::chrono::milliseconds headerReadTimeout{10'000};
    // Between one answer and the next request on a kept-alive connection.
    std::chrono::milliseconds keepAliveIdle{30'000};
    // Beast's suggested server timeouts: the upgrade's handshake, and a silent socket, which
    // is pinged halfway through.
    std::chrono::milliseconds socketHandshakeTimeout{30'000};
    std::chrono::milliseconds socketIdleTimeout{300'000};
};
