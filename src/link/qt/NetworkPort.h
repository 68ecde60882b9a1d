// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A COM port that leads over the network to a serial server (ser2net and the like): raw
// TCP, or Telnet with the COM-PORT-OPTION (RFC 2217) that also sets the remote line up.
#include "LineSettings.h"
#include "NetworkPortAddress.h"
#include "Rfc2217Client.h"
#include "SerialPortControl.h"

#include <QAbstractSocket>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

enum class NetworkProblem { NotFound, Refused, NoAnswer, Other };

// "COM3 (rfc2217://shack-pi:2217): shack-pi is not known; check the name." — detail is
// Qt's own text, used for Other.
QString NetworkFailureLine(int n, const NetworkPortAddress& address, NetworkProblem problem, int timeoutMs,
                           const QString& detail);
NetworkProblem ClassifyNetworkFailure(QAbstractSocket::SocketError error);
// "COM3 (tcp://shack-pi:2217): the server speaks Telnet; use rfc2217://shack-pi:2217"
QString TelnetOnRawPortLine(int n, const NetworkPortAddress& address);

class NetworkPort : public SerialPortControl {
public:
    // How long an open waits for the connection to stand.
    static constexpr int DefaultConnectTimeoutMs = 4000;
    // Bytes read and not yet taken by the link, at most; beyond it the socket is left to
    // hold them and the server is slowed down by TCP itself.
    static constexpr qsizetype kMaxWaiting = 64 * 1024;

    explicit NetworkPort(int connectTimeoutMs = DefaultConnectTimeoutMs);
    ~NetworkPort() override;

    // The serial server that the next open() connects to.
    void setServer(const NetworkPortAddress& server) { server_ = server; }
    const NetworkPortAddress& server() const { return server_; }

    bool isOpen() const override;
    int bytesWaiting() override;
    std::string readAll() override;
    void write(const std::string& bytes) override;

    // Starts connecting and returns; onOpened once the connection stands, onFailed after
    // the timeout, on a name that does not resolve and on a refusal, each from the event
    // loop.
    void open(const PortAddress& address, const LineSettings& line) override;
    // Also gives up a connection being made.
    void close() override;
    bool opening() const override { return connecting_; }
    PortAddress address() const override { return address_; }
    void setDTREnable(bool on) override;
    void setRTSEnable(bool on) override;
    std::string openFailure() const override { return failure_; }
    std::string openedDevice() const override { return opened_; }
    bool leadsOverNetwork() const override { return true; }

    // The Telnet side, null for raw TCP (unless the server turned out to speak Telnet)
    // or while closed; for tests.
    const Rfc2217Client* telnet() const { return telnet_.get(); }

private:
    void pump();
    void speakTelnet();
    void setNotice(const std::string& line);
    void send(const std::string& wire);
    void dropped();
    void closeVanished(unsigned generation);
    void settleConnectLater();
    void connected();
    void connectFailed(bool timedOut);

    int timeoutMs_;
    NetworkPortAddress server_;
    QTcpSocket socket_;
    QTimer connectTimeout_;
    std::unique_ptr<Rfc2217Client> telnet_;
    std::string waiting_;
    PortAddress address_;
    LineSettings line_ = kReceiverLine;
    bool dtr_ = false;
    bool rts_ = false;
    bool open_ = false;
    unsigned generation_ = 0;
    bool vanishPending_ = false;
    bool connecting_ = false;
    std::string failure_;
    std::string opened_;
    // A raw connection's first bytes are looked at: a server in Telnet mode opens with its
    // negotiation. firstBytes_ holds what came before that is decided (a lone IAC).
    bool sniffing_ = false;
    std::string firstBytes_;
    std::string notice_;
};
