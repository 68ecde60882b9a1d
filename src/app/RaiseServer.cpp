// SPDX-License-Identifier: GPL-3.0-or-later
#include "RaiseServer.h"

#include "UserId.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <cstdio>

namespace {

// Lets two runs with the same settings folder talk over a local socket whose name both derive with
// nameFor(). The running one listens and handles each connection in answer(): one request line in,
// onRaise, one answer line out, then it disconnects. The second start makes the matching blocking
// exchange in askToRaise(). Both texts end in a newline, which marks a complete message for
// canReadLine() and is part of the comparison.
constexpr char kRequest[] = "raise\n";
constexpr char kAnswer[] = "raised\n";

}  // namespace

QString RaiseServer::nameFor(const QString& settingsFolder)
{
    // The canonical path gives a folder reached through a symbolic link the same name; it is empty
    // for a folder that does not exist, hence the absolute path. Sixteen hex digits keep 64 bits
    // of the hash.
    const QFileInfo info(settingsFolder);
    const QString folder = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // Local socket names share one folder (or one pipe namespace) among all users.
    return QStringLiteral("vqr30-panel-%1-%2").arg(UserId(), QString::fromLatin1(hash));
}

RaiseServer::RaiseServer(const QString& settingsFolder, QObject* parent)
    : QObject(parent), name_(nameFor(settingsFolder))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &RaiseServer::answer);
}

bool RaiseServer::listen()
{
    QLocalServer::removeServer(name_);
    if (server_.listen(name_))
        return true;
    std::fprintf(stderr, "vqr30-panel: a second start cannot reach this one (%s): %s\n", qPrintable(name_),
                 qPrintable(server_.errorString()));
    return false;
}

void RaiseServer::answer()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // May run several times for one request, as its bytes can arrive in pieces; an incomplete
        // line stays buffered until the next call.
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > 64)
                    socket->disconnectFromServer();  // no request of ours
                return;
            }
            const QByteArray request = socket->readLine();
            if (request == kRequest) {
                if (onRaise)
                    onRaise();
                socket->write(kAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

bool RaiseServer::askToRaise(const QString& settingsFolder, int waitMs)
{
    const QString name = nameFor(settingsFolder);
    // One deadline covers all steps: with waitMs 2000, a connection made after 300 ms leaves 1700
    // ms for the request and its answer.
    const QDeadlineTimer deadline(waitMs);
    QLocalSocket socket;
    // The first program may hold the lock a moment before it listens.
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine())
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    return socket.readLine() == kAnswer;
}
