// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebListenOptions.h"

namespace web {

// Windows lets a port be taken again while old connections wind down anyway.
void allowQuickRebind(boost::asio::ip::tcp::acceptor&) {}

}  // namespace web
