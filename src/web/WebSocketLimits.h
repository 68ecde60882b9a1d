// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bounds a WebSocket of the web server reads under, for the server's sockets and the
// fuzz target's test streams alike.
#include "WebLimits.h"

#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace web {

template <typename Stream> void applySocketLimits(boost::beast::websocket::stream<Stream>& ws, const WebLimits& limits)
{
    namespace websocket = boost::beast::websocket;
    auto timeouts = websocket::stream_base::timeout::suggested(boost::beast::role_type::server);
    timeouts.handshake_timeout = limits.socketHandshakeTimeout;
    timeouts.idle_timeout = limits.socketIdleTimeout;
    ws.set_option(timeouts);
    ws.read_message_max(limits.socketMessageBytes);
}

}  // namespace web
