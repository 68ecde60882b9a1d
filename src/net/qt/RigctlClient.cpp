// SPDX-License-Identifier: GPL-3.0-or-later
#include "RigctlClient.h"

#include "ConnectionWriter.h"
#include "RigctlLimits.h"

#include <QTcpSocket>
#include <QTimer>

RigctlClient::RigctlClient(QTcpSocket* socket, RigBackend& backend, std::function<void()> gone)
    : socket_(socket), writer_(new ConnectionWriter(socket->socketDescriptor(), this)), gone_(std::move(gone)),
      session_(
          backend, [this](const std::string& a) { send(a); }, [this] { end(true); })
{
    // Queued: the socket may report its end from inside one of its own calls.
    connect(socket_, &QTcpSocket::disconnected, this, &RigctlClient::onInputEnded, Qt::QueuedConnection);
    connect(writer_, &ConnectionWriter::finished, this, &RigctlClient::goneOnce);
}

RigctlClient::~RigctlClient() { session_.stop(); }

void RigctlClient::readLines()
{
    while (!ending_ && session_.waiting() < rigctl::MaxWaitingRequests) {
        const qint64 available = socket_->bytesAvailable();
        if (available == 0)
            break;
        if (skipping_) {
            skipping_ = !socket_->readLine(rigctl::SocketBufferBytes).endsWith('\n');
            continue;
        }
        // A line is taken whole, or as soon as it is too long to be one, or at the end
        // of input as it is: a last line may lack its line end.
        if (!socket_->canReadLine() && available <= rigctl::MaxLineBytes && !inputEnded_) {
            askForMore(available);
            break;
        }
        takeLine();
    }
    if (inputEnded_ && !ending_ && session_.waiting() == 0 && socket_->bytesAvailable() == 0)
        end(true);
}

void RigctlClient::askForMore(qint64 available)
{
    // A socket that found its buffer full stops reading the network until a read asks it
    // for more than it holds; taking lines from the buffer never does, so the rest of a
    // line cut at the buffer's end would never come.
    char bytes[rigctl::MaxLineBytes + 1];
    socket_->peek(bytes, available + 1);
}

void RigctlClient::takeLine()
{
    // Room for the longest line, its line end and one byte more, to tell it is too long.
    QByteArray line = socket_->readLine(rigctl::MaxLineBytes + 2);
    const bool whole = line.endsWith('\n');
    if (whole)
        line.chop(1);
    if (line.size() > rigctl::MaxLineBytes) {
        skipping_ = !whole;
        session_.handleTooLongLine();
        return;
    }
    session_.handleLine(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
}

void RigctlClient::send(const std::string& answer)
{
    if (ending_)
        return;
    const auto size = static_cast<qint64>(answer.size());
    const bool taken =
        writer_->isOpen() ? writer_->write(answer.data(), size) : socket_->write(answer.data(), size) == size;
    if (!taken || unwritten() > rigctl::MaxUnreadBytes) {
        end(false);
        return;
    }
    // Lines left in the socket while the session was full get no new readyRead, and
    // after the end of input none comes at all.
    if (inputEnded_ || socket_->bytesAvailable() > 0)
        scheduleRead();
}

void RigctlClient::scheduleRead()
{
    if (readScheduled_)
        return;
    readScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        readScheduled_ = false;
        readLines();
    });
}

void RigctlClient::onInputEnded()
{
    // Without a handle of our own the socket's end is the connection's end.
    if (!writer_->isOpen())
        return goneOnce();
    if (ending_)
        return;
    inputEnded_ = true;
    readLines();
}

void RigctlClient::end(bool flush)
{
    if (ending_)
        return;
    ending_ = true;
    session_.stop();
    if (!flush)
        return goneOnce();
    if (writer_->isOpen())
        return writer_->finishWhenWritten();
    QMetaObject::invokeMethod(socket_, &QAbstractSocket::disconnectFromHost, Qt::QueuedConnection);
}

void RigctlClient::goneOnce()
{
    if (goneCalled_)
        return;
    goneCalled_ = true;
    gone_();
}

qint64 RigctlClient::unwritten() const { return writer_->isOpen() ? writer_->bytesToWrite() : socket_->bytesToWrite(); }
