// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One connected client: takes its lines one at a time while the session has room, and
// writes the session's answers back, bounded. A client that closes its sending side
// still gets the answers to everything it sent; then the connection closes.
#include "RigSession.h"

#include <QObject>

#include <functional>

class ConnectionWriter;
class QTcpSocket;

class RigctlClient : public QObject {
    Q_OBJECT
public:
    // `gone` is called once, from inside the client's own calls, when the connection is
    // over: the client quit or ended its input and has its answers, left too much
    // unread, or vanished. The socket stays the caller's.
    RigctlClient(QTcpSocket* socket, RigBackend& backend, std::function<void()> gone);
    ~RigctlClient() override;

    // Takes the socket's lines while the session has room for more requests.
    void readLines();
    // Requests taken and not answered yet.
    std::size_t waiting() const { return session_.waiting(); }

private:
    void askForMore(qint64 available);
    void takeLine();
    void send(const std::string& answer);
    void scheduleRead();
    void onInputEnded();
    // Stops taking requests; with `flush` the answers given so far still go out first.
    void end(bool flush);
    void goneOnce();
    qint64 unwritten() const;

    QTcpSocket* socket_;
    ConnectionWriter* writer_;
    std::function<void()> gone_;
    bool inputEnded_ = false;
    bool ending_ = false;
    bool goneCalled_ = false;
    bool readScheduled_ = false;
    bool skipping_ = false;  // inside a line already answered as too long
    RigSession session_;
};
