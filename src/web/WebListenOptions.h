// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <boost/asio/ip/tcp.hpp>

namespace web {

// Lets the server listen again on a port whose last connections are still winding down,
// without ever sharing a port another program listens on. The systems differ: on POSIX
// SO_REUSEADDR does just that; on Windows it would let two servers share the port.
void allowQuickRebind(boost::asio::ip::tcp::acceptor& acceptor);

}  // namespace web
