// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebListenOptions.h"

namespace web {

// Takes effect on an acceptor already open but not yet bound; an error is dropped.
void allowQuickRebind(boost::asio::ip::tcp::acceptor& acceptor)
{
    boost::system::error_code ignored;
    acceptor.set_option(boost::asio::socket_base::reuse_address(true), ignored);
}

}  // namespace web
