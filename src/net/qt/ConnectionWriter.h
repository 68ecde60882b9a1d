// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes to a client's connection through a handle of its own. QTcpSocket closes the
// connection as soon as it reads the client's end of input, yet a client that only closed
// its sending side still waits for its answers: this handle keeps the connection open
// for them, and never reads.
#include <QByteArray>
#include <QObject>

class QSocketNotifier;

class ConnectionWriter : public QObject {
    Q_OBJECT
public:
    // A second handle on the connection `socketDescriptor` belongs to; isOpen() is false
    // where the system gives none (the caller then writes through its socket).
    explicit ConnectionWriter(qintptr socketDescriptor, QObject* parent = nullptr);
    // Closes the handle; what is still unwritten is dropped.
    ~ConnectionWriter() override;

    bool isOpen() const { return handle_ >= 0; }
    // Sends what the network takes now and keeps the rest; false once the peer is gone.
    bool write(const char* data, qint64 size);
    qint64 bytesToWrite() const { return pending_.size(); }
    // `finished` follows once everything is written, or the peer turned out gone.
    void finishWhenWritten();

signals:
    void finished();

private:
    bool sendPending();
    void onWritable();
    void finishLater();

    int handle_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray pending_;
    bool failed_ = false;
    bool finishing_ = false;
};
