// SPDX-License-Identifier: GPL-3.0-or-later
#include "RigctlServer.h"

#include "RigctlClient.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

// Accepts TCP connections on one or two listeners and gives each socket its own RigctlClient, kept
// in clients_ under the socket's pointer. Both listeners lead to acceptClients(), which first
// calls makeRoom() when the limit is reached. A connection ends through drop(), singly, or stop(),
// all at once; both destroy the client before they abort its socket and leave the socket's
// deletion to the event loop.
RigctlServer::RigctlServer(RigBackend& backend, QObject* parent)
    : QObject(parent), backend_(backend), server_(new QTcpServer(this)), loopback6_(new QTcpServer(this)),
      nowMs_([] { return QDeadlineTimer::current().deadline(); })
{
    connect(server_, &QTcpServer::newConnection, this, [this] { acceptClients(server_); });
    connect(loopback6_, &QTcpServer::newConnection, this, [this] { acceptClients(loopback6_); });
}

void RigctlServer::setMaxClients(int n) { maxClients_ = std::clamp(n, 1, rigctl::LargestMaxClients); }

RigctlServer::~RigctlServer() { stop(); }

std::optional<QString> RigctlServer::start(const QString& address, quint16 port)
{
    // A second start replaces the first. When the new address turns out to be bad, the old
    // listeners and clients are gone already.
    stop();
    const bool localhost = address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    QHostAddress host = localhost ? QHostAddress(QHostAddress::LocalHost) : QHostAddress();
    if (!localhost && !host.setAddress(address))
        return QStringLiteral("network control: \"%1\" is not an IP address").arg(address);
    // Qt takes "::" as IPv6 only; servers on Linux take IPv4 clients there too.
    if (host == QHostAddress(QHostAddress::AnyIPv6))
        host = QHostAddress::Any;
    if (!server_->listen(host, port))
        return QStringLiteral("network control: cannot listen on %1 port %2: %3")
            .arg(address)
            .arg(port)
            .arg(server_->errorString());
    // A client may look localhost up as ::1 before 127.0.0.1. Without IPv6, IPv4 serves.
    if (localhost)
        loopback6_->listen(QHostAddress::LocalHostIPv6, server_->serverPort());
    return std::nullopt;
}

void RigctlServer::stop()
{
    server_->close();
    loopback6_->close();
    if (clients_.empty())
        return;
    // The map is emptied before the teardown, so whatever runs during it finds no clients and a
    // count of 0.
    auto clients = std::move(clients_);
    clients_.clear();
    for (auto& [socket, connection] : clients) {
        // The client goes while the socket it was given still exists.
        connection.client.reset();
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    emit clientCountChanged(0);
}

bool RigctlServer::isListening() const { return server_->isListening(); }

quint16 RigctlServer::port() const { return server_->serverPort(); }

void RigctlServer::acceptClients(QTcpServer* listener)
{
    while (QTcpSocket* socket = listener->nextPendingConnection()) {
        // The order matters: makeRoom() drops a client, so it may run only when the limit is
        // reached.
        if (clients_.size() >= static_cast<std::size_t>(maxClients_) && !makeRoom()) {
            // Full of clients that still talk: the newcomer is told, not just cut off.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->write("RPRT -5\n");
            socket->disconnectFromHost();
            // A socket that is already unconnected may never emit disconnected(), so it is deleted
            // here. A second deleteLater() does no harm.
            if (socket->state() == QAbstractSocket::UnconnectedState)
                socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(rigctl::SocketBufferBytes);
        // The client says it is over from inside its own calls: it goes once they have returned.
        auto client = std::make_unique<RigctlClient>(socket, backend_, [this, socket = QPointer(socket)] {
            QMetaObject::invokeMethod(
                this,
                [this, socket] {
                    // The socket may have been deleted before this queued call runs; QPointer is
                    // null then, and a new socket at the same address is not taken for it.
                    if (socket)
                        drop(socket.data());
                },
                Qt::QueuedConnection);
        });
        RigctlClient* raw = client.get();
        clients_.emplace(socket, Connection{std::move(client), nowMs_()});
        // With raw as the context, the connection ends with the client, so the lambda never runs
        // on a destroyed one.
        connect(socket, &QTcpSocket::readyRead, raw, [this, socket, raw] {
            if (const auto it = clients_.find(socket); it != clients_.end())
                it->second.lastHeardMs = nowMs_();
            raw->readLines();
        });
        emit clientCountChanged(clientCount());
        // Bytes that came before readyRead was connected may not be announced again, so they are
        // read now.
        raw->readLines();
    }
}

bool RigctlServer::makeRoom()
{
    // Only the longest silent client needs a test: if it is not idle enough, no other is. Heard
    // last at 10000 and 50000 with the clock at 70001, the first has been silent for 60001 ms and
    // goes; at 70000 it would stay.
    const auto idlest = std::min_element(clients_.begin(), clients_.end(), [](const auto& a, const auto& b) {
        return a.second.lastHeardMs < b.second.lastHeardMs;
    });
    if (idlest == clients_.end() || nowMs_() - idlest->second.lastHeardMs <= rigctl::IdleMs)
        return false;
    drop(idlest->first);
    return true;
}

void RigctlServer::drop(QTcpSocket* socket)
{
    auto it = clients_.find(socket);
    // A queued drop can arrive after stop() or makeRoom() has removed the socket; it must not be
    // torn down or counted twice.
    if (it == clients_.end())
        return;
    clients_.erase(it);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    emit clientCountChanged(clientCount());
}
