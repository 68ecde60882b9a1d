#pragma once
// One connected client: cuts its bytes into lines, bounded, and writes the session's
// answers back, bounded.
#include "RigSession.h"

#include <QByteArray>
#include <QObject>

#include <functional>

class QTcpSocket;

class RigctlClient : public QObject {
    Q_OBJECT
public:
    // `drop` is called at most once, from inside the client's own calls, when the client
    // is to go: it quit (flush: its last answer still goes out) or left too much unread.
    RigctlClient(QTcpSocket* socket, RigBackend& backend, std::function<void(bool flush)> drop);
    ~RigctlClient() override;

    // Takes the socket's bytes while the session has room for more requests.
    void readLines();

private:
    void send(const std::string& answer);
    void dropOnce(bool flush);

    QTcpSocket* socket_;
    std::function<void(bool)> drop_;
    bool dropping_ = false;
    bool readScheduled_ = false;
    QByteArray line_;
    bool skipping_ = false;  // inside a line already answered as too long
    RigSession session_;
};
