// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnectionWriter.h"

#include <QSocketNotifier>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
#ifdef MSG_NOSIGNAL
// The flag makes this one call non-blocking; O_NONBLOCK would be shared with the socket's own
// handle. MSG_NOSIGNAL turns the SIGPIPE of a closed connection, which by default ends the
// process, into an error.
constexpr int kSendFlags = MSG_DONTWAIT | MSG_NOSIGNAL;
#else
constexpr int kSendFlags = MSG_DONTWAIT;
#endif

int duplicateHandle(qintptr socket)
{
    if (socket < 0)
        return -1;
    // Close-on-exec keeps a started program from inheriting the handle and holding the connection
    // open.
    const int copy = ::fcntl(static_cast<int>(socket), F_DUPFD_CLOEXEC, 0);
#ifdef SO_NOSIGPIPE
    if (copy >= 0) {
        const int on = 1;
        ::setsockopt(copy, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
    }
#endif
    return copy;
}

void closeHandle(int handle) { ::close(handle); }

// Bytes sent; 0 when the network takes nothing now; -1 when the peer is gone.
qint64 sendSome(int handle, const char* data, qint64 size)
{
    for (;;) {
        const auto n = ::send(handle, data, static_cast<std::size_t>(size), kSendFlags);
        if (n >= 0)
            return n;
        // A signal interrupted the call before anything was sent, so the same bytes go again.
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}
#else
// A duplicated handle on Windows shares its socket's event selection, which a notifier on
// it would take from Qt's own: answers go through the socket itself.
int duplicateHandle(qintptr) { return -1; }
void closeHandle(int) {}
qint64 sendSome(int, const char*, qint64) { return -1; }
#endif

}  // namespace

ConnectionWriter::ConnectionWriter(qintptr socketDescriptor, QObject* parent)
    : QObject(parent), handle_(duplicateHandle(socketDescriptor))
{
    if (handle_ < 0)
        return;
    notifier_ = new QSocketNotifier(handle_, QSocketNotifier::Write, this);
    // A write notifier fires as long as the socket has room, so it is on only while bytes are
    // pending; otherwise the event loop would spin.
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, &ConnectionWriter::onWritable);
}

ConnectionWriter::~ConnectionWriter()
{
    if (handle_ < 0)
        return;
    // The notifier goes before its descriptor closes, as the system may give the number out again.
    delete notifier_;
    closeHandle(handle_);
}

bool ConnectionWriter::write(const char* data, qint64 size)
{
    if (handle_ < 0 || failed_)
        return false;
    // With bytes pending, new ones must queue behind them to keep the order. Otherwise, if 600 of
    // 1000 bytes are taken, the last 400 are kept.
    if (pending_.isEmpty()) {
        const qint64 n = sendSome(handle_, data, size);
        if (n < 0) {
            failed_ = true;
            return false;
        }
        data += n;
        size -= n;
        if (size == 0)
            return true;
    }
    pending_.append(data, size);
    notifier_->setEnabled(true);
    return true;
}

bool ConnectionWriter::sendPending()
{
    while (!pending_.isEmpty()) {
        const qint64 n = sendSome(handle_, pending_.constData(), pending_.size());
        if (n < 0)
            return false;
        // The notifier stays enabled, so onWritable() resumes here.
        if (n == 0)
            return true;
        pending_.remove(0, n);
    }
    notifier_->setEnabled(false);
    return true;
}

void ConnectionWriter::onWritable()
{
    if (failed_)
        return;
    if (!sendPending()) {
        failed_ = true;
        notifier_->setEnabled(false);
        pending_.clear();
        // No caller gets a return value here, so the failure is told through the signal, even if
        // no finish was asked for.
        finishLater();
        return;
    }
    if (finishing_ && pending_.isEmpty())
        finishLater();
}

void ConnectionWriter::finishWhenWritten()
{
    finishing_ = true;
    // Nothing is pending, so no notifier call would come to report the end.
    if (failed_ || pending_.isEmpty())
        finishLater();
}

void ConnectionWriter::finishLater()
{
    // Queued, so a slot that deletes this writer does not run inside its own methods.
    QMetaObject::invokeMethod(this, &ConnectionWriter::finished, Qt::QueuedConnection);
}
