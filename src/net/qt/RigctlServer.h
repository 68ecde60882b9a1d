// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rigctld-protocol TCP server: one session per client, all in the GUI thread's event
// loop. Each client's answers come in the order of its requests; clients wait only on the
// backend, never on each other.
#include "RigctlLimits.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class QTcpServer;
class QTcpSocket;
class RigBackend;
class RigctlClient;

class RigctlServer : public QObject {
    Q_OBJECT
public:
    explicit RigctlServer(RigBackend& backend, QObject* parent = nullptr);
    ~RigctlServer() override;

    // Listens on address:port (0: any free port). "localhost" is 127.0.0.1 and ::1, "::"
    // every interface, IPv4 and IPv6. Empty when listening, else why not.
    std::optional<QString> start(const QString& address, quint16 port);
    void stop();
    bool isListening() const;
    quint16 port() const;
    int clientCount() const { return static_cast<int>(clients_.size()); }
    // Clamped to 1..LargestMaxClients; connections beyond a lowered limit stay.
    void setMaxClients(int n);
    int maxClients() const { return maxClients_; }
    // Milliseconds that only move forward, for the idle rule; default: a steady clock.
    void setClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }

signals:
    void clientCountChanged(int count);

private:
    struct Connection {
        std::unique_ptr<RigctlClient> client;
        qint64 lastHeardMs = 0;
    };

    void acceptClients(QTcpServer* listener);
    bool makeRoom();
    void drop(QTcpSocket* socket);

    RigBackend& backend_;
    QTcpServer* server_;
    QTcpServer* loopback6_;  // ::1 beside 127.0.0.1 for "localhost"
    std::unordered_map<QTcpSocket*, Connection> clients_;
    int maxClients_ = rigctl::DefaultMaxClients;
    std::function<qint64()> nowMs_;
};
