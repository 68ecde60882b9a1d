// SPDX-License-Identifier: GPL-3.0-or-later
#include "SocketHandle.h"

#include <cerrno>
#include <cstddef>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_DONTWAIT | MSG_NOSIGNAL;
#else
constexpr int kSendFlags = MSG_DONTWAIT;
#endif

}  // namespace

int DuplicateSocketHandle(qintptr socket)
{
    if (socket < 0)
        return -1;
    // The copy refers to the same connection, which stays open until the last descriptor on it is
    // closed. Close-on-exec keeps a started child process from holding it open too.
    const int copy = ::fcntl(static_cast<int>(socket), F_DUPFD_CLOEXEC, 0);
#ifdef SO_NOSIGPIPE
    if (copy >= 0) {
        const int on = 1;
        ::setsockopt(copy, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
    }
#endif
    return copy;
}

void CloseSocketHandle(int handle) { ::close(handle); }

qint64 SendSome(int handle, const char* data, qint64 size)
{
    for (;;) {
        // A full send buffer gives EAGAIN instead of blocking, and that becomes 0 below; a block
        // taken only in part returns the smaller count.
        const auto n = ::send(handle, data, static_cast<std::size_t>(size), kSendFlags);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}
