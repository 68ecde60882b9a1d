// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnectionWriter.h"

#include "SocketHandle.h"

#include <QSocketNotifier>

// Sends bytes through a socket handle it closes itself, keeping in pending_ what the socket does
// not take at once. The write notifier is on only while bytes wait, and onWritable() drains them.
// A failed send is final: later writes return false.
ConnectionWriter::ConnectionWriter(qintptr socketDescriptor, QObject* parent)
    : QObject(parent), handle_(DuplicateSocketHandle(socketDescriptor))
{
    if (handle_ < 0)
        return;
    notifier_ = new QSocketNotifier(handle_, QSocketNotifier::Write, this);
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, &ConnectionWriter::onWritable);
}

ConnectionWriter::~ConnectionWriter()
{
    if (handle_ < 0)
        return;
    // Must go before the handle closes: QObject's child cleanup would come only afterwards.
    delete notifier_;
    CloseSocketHandle(handle_);
}

bool ConnectionWriter::write(const char* data, qint64 size)
{
    if (handle_ < 0 || failed_)
        return false;
    // Sending directly past queued bytes would reorder the stream. If 60 of 100 bytes go out here,
    // the other 40 are queued.
    if (pending_.isEmpty()) {
        const qint64 n = SendSome(handle_, data, size);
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
        const qint64 n = SendSome(handle_, pending_.constData(), pending_.size());
        if (n < 0)
            return false;
        // The notifier stays on, so the next activation resumes here.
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
        finishLater();
        return;
    }
    if (finishing_ && pending_.isEmpty())
        finishLater();
}

void ConnectionWriter::finishWhenWritten()
{
    finishing_ = true;
    if (failed_ || pending_.isEmpty())
        finishLater();
}

void ConnectionWriter::finishLater()
{
    // Queued, so that a slot deleting the writer does not run inside the notifier's activation.
    QMetaObject::invokeMethod(this, &ConnectionWriter::finished, Qt::QueuedConnection);
}
