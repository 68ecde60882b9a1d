#pragma once
// The rigctld-protocol TCP server: one session per client, all in the GUI thread's event
// loop. Each client's answers come in the order of its requests; clients wait only on the
// backend, never on each other.
#include <QHostAddress>
#include <QObject>
#include <QString>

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
    static constexpr int MaxClients = 64;
    static constexpr qsizetype MaxLineBytes = 1024;
    // A client whose unread answers pass this is dropped.
    static constexpr qint64 MaxUnreadBytes = 256 * 1024;
    // Requests a client may have waiting before its socket is left unread.
    static constexpr std::size_t MaxWaitingRequests = 16;
    // Bytes a client sends beyond this wait in the network until its requests are answered.
    static constexpr qint64 SocketBufferBytes = 4096;

    explicit RigctlServer(RigBackend& backend, QObject* parent = nullptr);
    ~RigctlServer() override;

    // Listens on address:port (0: any free port). Empty when listening, else why not.
    std::optional<QString> start(const QString& address, quint16 port);
    void stop();
    bool isListening() const;
    quint16 port() const;
    int clientCount() const { return static_cast<int>(clients_.size()); }

signals:
    void clientCountChanged(int count);

private:
    void acceptClients();
    void drop(QTcpSocket* socket);

    RigBackend& backend_;
    QTcpServer* server_;
    std::unordered_map<QTcpSocket*, std::unique_ptr<RigctlClient>> clients_;
};
