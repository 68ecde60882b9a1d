#include "RigctlServer.h"

#include "RigctlClient.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

RigctlServer::RigctlServer(RigBackend& backend, QObject* parent)
    : QObject(parent), backend_(backend), server_(new QTcpServer(this)),
      nowMs_([] { return QDeadlineTimer::current().deadline(); })
{
    connect(server_, &QTcpServer::newConnection, this, &RigctlServer::acceptClients);
}

void RigctlServer::setMaxClients(int n) { maxClients_ = std::clamp(n, 1, LargestMaxClients); }

RigctlServer::~RigctlServer() { stop(); }

std::optional<QString> RigctlServer::start(const QString& address, quint16 port)
{
    stop();
    QHostAddress host;
    if (!host.setAddress(address))
        return QStringLiteral("network control: \"%1\" is not an IP address").arg(address);
    if (!server_->listen(host, port))
        return QStringLiteral("network control: cannot listen on %1 port %2: %3")
            .arg(address)
            .arg(port)
            .arg(server_->errorString());
    return std::nullopt;
}

void RigctlServer::stop()
{
    server_->close();
    if (clients_.empty())
        return;
    auto clients = std::move(clients_);
    clients_.clear();
    for (auto& [socket, connection] : clients) {
        connection.client.reset();
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    emit clientCountChanged(0);
}

bool RigctlServer::isListening() const { return server_->isListening(); }

quint16 RigctlServer::port() const { return server_->serverPort(); }

void RigctlServer::acceptClients()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        if (clients_.size() >= static_cast<std::size_t>(maxClients_) && !makeRoom()) {
            // Full of clients that still talk: the newcomer is told, not just cut off.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->write("RPRT -5\n");
            socket->disconnectFromHost();
            if (socket->state() == QAbstractSocket::UnconnectedState)
                socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(SocketBufferBytes);
        // The client says it is over from inside its own calls: it goes once they have returned.
        auto client = std::make_unique<RigctlClient>(socket, backend_, [this, socket = QPointer(socket)] {
            QMetaObject::invokeMethod(
                this,
                [this, socket] {
                    if (socket)
                        drop(socket.data());
                },
                Qt::QueuedConnection);
        });
        RigctlClient* raw = client.get();
        clients_.emplace(socket, Connection{std::move(client), nowMs_()});
        connect(socket, &QTcpSocket::readyRead, raw, [this, socket, raw] {
            if (const auto it = clients_.find(socket); it != clients_.end())
                it->second.lastHeardMs = nowMs_();
            raw->readLines();
        });
        emit clientCountChanged(clientCount());
        raw->readLines();
    }
}

bool RigctlServer::makeRoom()
{
    const auto idlest = std::min_element(clients_.begin(), clients_.end(), [](const auto& a, const auto& b) {
        return a.second.lastHeardMs < b.second.lastHeardMs;
    });
    if (idlest == clients_.end() || nowMs_() - idlest->second.lastHeardMs <= IdleMs)
        return false;
    drop(idlest->first);
    return true;
}

void RigctlServer::drop(QTcpSocket* socket)
{
    auto it = clients_.find(socket);
    if (it == clients_.end())
        return;
    clients_.erase(it);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    emit clientCountChanged(clientCount());
}
