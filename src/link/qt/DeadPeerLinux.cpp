// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeadPeer.h"

#include <QAbstractSocket>
#include <QVariant>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

void SetInt(int fd, int level, int name, int value) { ::setsockopt(fd, level, name, &value, sizeof value); }

}  // namespace

void WatchForDeadPeer(QAbstractSocket& socket)
{
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const auto fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0)
        return;
    // Options the kernel refuses leave the connection as it was: the silence rule of the
    // link still notices the loss.
    SetInt(fd, IPPROTO_TCP, TCP_KEEPIDLE, kKeepAliveIdleS);
    SetInt(fd, IPPROTO_TCP, TCP_KEEPINTVL, kKeepAliveIntervalS);
    SetInt(fd, IPPROTO_TCP, TCP_KEEPCNT, kKeepAliveCount);
    SetInt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, kDeadPeerUnacknowledgedMs);
}
