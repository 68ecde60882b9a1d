// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkPort.h"

#include "DeadPeer.h"

#include <QMetaObject>

#include <utility>

// Drives one TCP connection to a serial server and presents it as a COM port that the link polls
// for bytes. open() starts connecting and returns; socket signals and the timer then lead to
// connected() or connectFailed(). Once open, pump() moves bytes from the socket into waiting_,
// through telnet_ when the connection speaks Telnet, and readAll() hands them over. Outcomes
// noticed inside a socket signal are queued to the event loop with the current generation_, which
// open() and close() raise so that stale calls do nothing. The functions ahead of the class turn
// socket errors into lines for the user.
NetworkProblem ClassifyNetworkFailure(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return NetworkProblem::NotFound;
    case QAbstractSocket::ConnectionRefusedError:
        return NetworkProblem::Refused;
    case QAbstractSocket::SocketTimeoutError:
        return NetworkProblem::NoAnswer;
    default:
        return NetworkProblem::Other;
    }
}

QString NetworkFailureLine(int n, const NetworkPortAddress& address, NetworkProblem problem, int timeoutMs,
                           const QString& detail)
{
    const QString host = QString::fromStdString(address.host);
    const QString port = QStringLiteral("COM%1 (%2): ").arg(n).arg(QString::fromStdString(NetworkPortText(address)));
    switch (problem) {
    case NetworkProblem::NotFound:
        return port + QStringLiteral("host %1 not found; check the name.").arg(host);
    case NetworkProblem::Refused:
        return port
            + QStringLiteral("%1 refused TCP port %2; is the serial server running there, on that port?")
                  .arg(host)
                  .arg(address.port);
    case NetworkProblem::NoAnswer:
        // The timeout is rounded up to whole seconds, so a short one never reads as 0 s: 4000 ms
        // gives 4999 / 1000 = 4, and 1500 ms gives 2499 / 1000 = 2.
        return port
            + QStringLiteral("no answer from %1 on TCP port %2 within %3 s.")
                  .arg(host)
                  .arg(address.port)
                  .arg((timeoutMs + 999) / 1000);
    case NetworkProblem::Other:
        break;
    }
    return port + (detail.isEmpty() ? QStringLiteral("cannot be reached.") : detail);
}

QString TelnetOnRawPortLine(int n, const NetworkPortAddress& address)
{
    NetworkPortAddress telnet = address;
    telnet.protocol = NetworkPortAddress::Protocol::Rfc2217;
    return QStringLiteral("COM%1 (%2): the server speaks Telnet; use %3")
        .arg(n)
        .arg(QString::fromStdString(NetworkPortText(address)), QString::fromStdString(NetworkPortText(telnet)));
}

NetworkPort::NetworkPort(int connectTimeoutMs) : timeoutMs_(connectTimeoutMs)
{
    // What the link has not taken stays in the kernel, and TCP slows the server down.
    socket_.setReadBufferSize(kMaxWaiting);
    QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { pump(); });
    QObject::connect(&socket_, &QTcpSocket::disconnected, &socket_, [this] { dropped(); });
    // An error on an open port counts as a lost connection, and one while connecting asks for the
    // outcome to be settled. In neither state, as during the abort() in close(), it is ignored.
    QObject::connect(&socket_, &QTcpSocket::errorOccurred, &socket_, [this](QAbstractSocket::SocketError) {
        if (open_)
            dropped();
        else if (connecting_)
            settleConnectLater();
    });
    QObject::connect(&socket_, &QTcpSocket::connected, &socket_, [this] {
        if (connecting_)
            settleConnectLater();
    });
    connectTimeout_.setSingleShot(true);
    QObject::connect(&connectTimeout_, &QTimer::timeout, &socket_, [this] {
        if (connecting_)
            connectFailed(true);
    });
}

NetworkPort::~NetworkPort()
{
    // The callbacks are cleared and the socket's signals cut before abort(), so nothing reaches
    // the owner or this half-destroyed object. Calls still queued go with socket_, their context
    // object.
    onOpened = nullptr;
    onFailed = nullptr;
    onVanished = nullptr;
    onNotice = nullptr;
    connectTimeout_.stop();
    socket_.disconnect();
    socket_.abort();
}

// Both tests are needed: after a drop, open_ stays true until the queued closeVanished() runs,
// while the socket is no longer connected.
bool NetworkPort::isOpen() const { return open_ && socket_.state() == QAbstractSocket::ConnectedState; }

void NetworkPort::pump()
{
    if (!open_)
        return;
    // Reading stops when waiting_ is full. The rest stays in the socket until readAll() makes
    // room.
    while (static_cast<qsizetype>(waiting_.size()) < kMaxWaiting && socket_.bytesAvailable() > 0) {
        const QByteArray wire = socket_.read(kMaxWaiting - static_cast<qsizetype>(waiting_.size()));
        std::string_view bytes(wire.constData(), static_cast<size_t>(wire.size()));
        // Declared outside the sniffing block because bytes may point into it until the end of
        // this pass.
        std::string first;
        if (sniffing_) {
            firstBytes_.append(bytes);
            if (firstBytes_ == "\xff")
                continue;  // a lone IAC: its verb decides
            // The decision is made once per connection. With 0xff held back and the next byte now
            // here, both are judged and passed on together, so no byte is lost.
            sniffing_ = false;
            first.swap(firstBytes_);
            bytes = first;
            if (telnet::StartsWithCommand(bytes))
                speakTelnet();
        }
        if (telnet_) {
            waiting_ += telnet_->decode(bytes);
            send(telnet_->takeReplies());
        } else {
            waiting_.append(bytes);
        }
    }
}

void NetworkPort::speakTelnet()
{
    // Its negotiation would spoil the receiver's lines. Read as Telnet, the connection
    // works as rfc2217:// would; the entry is still wrong, and the user is told so.
    telnet_ = std::make_unique<Rfc2217Client>(line_, dtr_, rts_);
    send(telnet_->greeting());
    setNotice(TelnetOnRawPortLine(address_.number, server_).toStdString());
}

void NetworkPort::setNotice(const std::string& line)
{
    // A repeated line is not reported again. An empty line withdraws the notice, and onNotice
    // hears of that too.
    if (line == notice_)
        return;
    notice_ = line;
    if (onNotice)
        onNotice(notice_);
}

void NetworkPort::send(const std::string& wire)
{
    if (!wire.empty())
        socket_.write(wire.data(), static_cast<qint64>(wire.size()));
}

int NetworkPort::bytesWaiting()
{
    if (!isOpen())
        return 0;
    pump();
    return static_cast<int>(waiting_.size());
}

std::string NetworkPort::readAll()
{
    if (!isOpen())
        return {};
    pump();
    std::string out;
    out.swap(waiting_);
    // The first pump() may have stopped at a full waiting_. With that emptied, the second fetches
    // what the socket still holds, since readyRead comes only for newly arriving data.
    pump();
    return out;
}

void NetworkPort::write(const std::string& bytes)
{
    if (!isOpen())
        return;
    send(telnet_ ? telnet_->encode(bytes) : bytes);
    socket_.flush();
}

void NetworkPort::setDTREnable(bool on)
{
    // Kept even while closed or on a raw connection, because the Telnet client is built later with
    // the stored DTR and RTS states.
    dtr_ = on;
    if (isOpen() && telnet_)
        send(telnet_->setDtr(on));
}

void NetworkPort::setRTSEnable(bool on)
{
    rts_ = on;
    if (isOpen() && telnet_)
        send(telnet_->setRts(on));
}

void NetworkPort::open(const PortAddress& address, const LineSettings& line)
{
    if (open_ || connecting_)
        close();
    address_ = address;
    line_ = line;
    failure_.clear();
    opened_.clear();
    setNotice({});
    if (server_.host.empty()) {
        tellFailed(failure_);
        return;
    }
    ++generation_;
    vanishPending_ = false;
    waiting_.clear();
    telnet_.reset();
    sniffing_ = false;
    firstBytes_.clear();
    socket_.abort();
    // Connecting takes a while over a network: the window runs on meanwhile, and the
    // outcome comes from the socket's signals or the timeout.
    connecting_ = true;
    socket_.connectToHost(QString::fromStdString(server_.host), static_cast<quint16>(server_.port));
    connectTimeout_.start(timeoutMs_);
    // The socket may have settled within the call. If a signal has queued the same check, the
    // second one finds connecting_ false and does nothing.
    if (socket_.state() == QAbstractSocket::ConnectedState || socket_.state() == QAbstractSocket::UnconnectedState)
        settleConnectLater();
}

void NetworkPort::settleConnectLater()
{
    // Told from inside the socket's own handling: the outcome is taken from the event loop.
    const unsigned generation = generation_;
    QMetaObject::invokeMethod(
        &socket_,
        [this, generation] {
            // An attempt started as generation 5 and then closed leaves generation_ at 6, so its
            // queued call ends here.
            if (generation != generation_ || !connecting_)
                return;
            if (socket_.state() == QAbstractSocket::ConnectedState)
                connected();
            else if (socket_.state() == QAbstractSocket::UnconnectedState)
                connectFailed(false);
        },
        Qt::QueuedConnection);
}

void NetworkPort::connected()
{
    connecting_ = false;
    connectTimeout_.stop();
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    WatchForDeadPeer(socket_);
    // open_ and the choice between telnet_ and sniffing_ must stand before pump(), which does
    // nothing on a closed port. That pump() picks up bytes whose readyRead came too early to be
    // used.
    open_ = true;
    if (server_.protocol == NetworkPortAddress::Protocol::Rfc2217) {
        telnet_ = std::make_unique<Rfc2217Client>(line_, dtr_, rts_);
        send(telnet_->greeting());
    } else {
        sniffing_ = true;
    }
    opened_ = NetworkPortText(server_);
    pump();
    tellOpened();
}

void NetworkPort::connectFailed(bool timedOut)
{
    // Cleared before abort(), so that signals from the abort start no second settlement. The error
    // text is also taken first, because closing the device resets it.
    connecting_ = false;
    connectTimeout_.stop();
    const NetworkProblem problem = timedOut ? NetworkProblem::NoAnswer : ClassifyNetworkFailure(socket_.error());
    failure_ = NetworkFailureLine(address_.number, server_, problem, timeoutMs_, socket_.errorString()).toStdString();
    socket_.abort();
    tellFailed(failure_);
}

void NetworkPort::close()
{
    ++generation_;
    vanishPending_ = false;
    // Cleared before abort(), which can emit disconnected at once; otherwise dropped() would take
    // a deliberate close for a lost connection.
    open_ = false;
    connecting_ = false;
    connectTimeout_.stop();
    socket_.abort();
    telnet_.reset();
    waiting_.clear();
    sniffing_ = false;
    firstBytes_.clear();
    setNotice({});
}

void NetworkPort::dropped()
{
    // One loss can raise both errorOccurred and disconnected; vanishPending_ lets only the first
    // queue a close.
    if (!open_ || vanishPending_)
        return;
    // Told from inside the socket's own handling: the close runs from the event loop.
    vanishPending_ = true;
    const unsigned generation = generation_;
    QMetaObject::invokeMethod(
        &socket_, [this, generation] { closeVanished(generation); }, Qt::QueuedConnection);
}

void NetworkPort::closeVanished(unsigned generation)
{
    if (generation != generation_ || !open_)
        return;
    // The port is closed before onVanished runs, so the callback finds it ready for another
    // open().
    close();
    if (onVanished)
        onVanished();
}
