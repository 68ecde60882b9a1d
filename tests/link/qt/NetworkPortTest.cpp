// SPDX-License-Identifier: GPL-3.0-or-later
// The network port on loopback: the lines a failed open gives, RFC 2217 against a small
// Telnet server of the test's own, raw TCP, a dropped connection, a server that floods,
// and a window that closes while the port still connects.
#include "NetworkPort.h"
#include "Bytes.h"
#include "LocalOrNetworkPort.h"
#include "NetworkPortConfig.h"
#include "OpenAndWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#ifndef Q_OS_WIN
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

using namespace telnet;

NetworkPortAddress At(const char* host, int port, NetworkPortAddress::Protocol protocol)
{
    NetworkPortAddress a;
    a.host = host;
    a.port = port;
    a.protocol = protocol;
    return a;
}

void Configure(NetworkPort& port, const NetworkPortAddress& address)
{
    port.setServer(address);
    port.setDTREnable(true);
    port.setRTSEnable(true);
}

// Opens COM3 with the receiver's line and waits until the port tells how it went.
bool Open(SerialPortControl& port, int n = 3) { return OpenAndWait(port, n); }

TEST(NetworkFailureLineTest, NamesPortAddressAndCause)
{
    const NetworkPortAddress a = At("shack-pi", 2217, NetworkPortAddress::Protocol::Rfc2217);
    const struct {
        NetworkProblem problem;
        const char* line;
    } cases[] = {
        {NetworkProblem::NotFound, "COM3 (rfc2217://shack-pi:2217): host shack-pi not found; check the name."},
        {NetworkProblem::Refused,
         "COM3 (rfc2217://shack-pi:2217): shack-pi refused TCP port 2217; is the serial server running there, on "
         "that port?"},
        {NetworkProblem::NoAnswer,
         "COM3 (rfc2217://shack-pi:2217): no answer from shack-pi on TCP port 2217 within 4 s."},
        {NetworkProblem::Other, "COM3 (rfc2217://shack-pi:2217): Network unreachable"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetworkFailureLine(3, a, c.problem, 4000, QStringLiteral("Network unreachable")).toStdString(),
                  c.line);
    EXPECT_EQ(ClassifyNetworkFailure(QAbstractSocket::HostNotFoundError), NetworkProblem::NotFound);
    EXPECT_EQ(ClassifyNetworkFailure(QAbstractSocket::ConnectionRefusedError), NetworkProblem::Refused);
    EXPECT_EQ(ClassifyNetworkFailure(QAbstractSocket::SocketTimeoutError), NetworkProblem::NoAnswer);
    EXPECT_EQ(ClassifyNetworkFailure(QAbstractSocket::NetworkError), NetworkProblem::Other);
}

// A TCP port on loopback where nobody listens.
int FreePort()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    return server.serverPort();
}

TEST(NetworkPortTest, FailedOpensSayWhy)
{
    NetworkPort port(300);
    Configure(port, At("127.0.0.1", FreePort(), NetworkPortAddress::Protocol::RawTcp));
    EXPECT_FALSE(Open(port));
    EXPECT_NE(port.openFailure().find("refused TCP port"), std::string::npos) << port.openFailure();
    EXPECT_FALSE(port.isOpen());

    Configure(port, At("no-such-host.invalid", 2217, NetworkPortAddress::Protocol::Rfc2217));
    EXPECT_FALSE(Open(port));
    EXPECT_EQ(port.openFailure(),
              "COM3 (rfc2217://no-such-host.invalid:2217): host no-such-host.invalid not found; check the name.");
}

#ifndef Q_OS_WIN
// A listener whose queue is full: a further connection gets no answer at all (Linux; a
// Windows host refuses such a connection instead).
class DeafListener {
public:
    DeafListener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 0);
        socklen_t size = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
        // Fill the queue; nobody ever accepts.
        for (int i = 0; i < 4; ++i) {
            auto* s = new QTcpSocket(&owner_);
            s->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
            s->waitForConnected(200);
        }
    }
    ~DeafListener() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    QObject owner_;
};

TEST(NetworkPortTest, AServerThatNeverAnswersIsGivenUpWhileTheWindowRuns)
{
    NetworkPort port(300);
    DeafListener deaf;
    Configure(port, At("127.0.0.1", deaf.port(), NetworkPortAddress::Protocol::RawTcp));
    // Events run while the port waits: the window would repaint.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    EXPECT_FALSE(Open(port));
    EXPECT_NE(port.openFailure().find("no answer from 127.0.0.1"), std::string::npos) << port.openFailure();
    EXPECT_GE(ticks, 5);
}

// An open is a state of the port, not a call that waits: closed while it connects, it
// tells nothing; opened again, only the newer open tells; destroyed, nothing is left.
TEST(NetworkPortTest, ClosingOrDestroyingThePortWhileItConnectsIsSafe)
{
    DeafListener deaf;
    auto port = std::make_unique<NetworkPort>(300);
    Configure(*port, At("127.0.0.1", deaf.port(), NetworkPortAddress::Protocol::RawTcp));
    std::vector<std::string> told;
    port->onOpened = [&] { told.push_back("opened"); };
    port->onFailed = [&](const std::string& reason) { told.push_back(reason); };
    port->open(PortAddress{3}, kReceiverLine);
    EXPECT_TRUE(port->opening());
    port->close();
    EXPECT_FALSE(port->opening());

    port->open(PortAddress{3}, kReceiverLine);
    port->open(PortAddress{3}, kReceiverLine);
    EXPECT_TRUE(port->opening());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }, 5000));
    QCoreApplication::processEvents();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("no answer from 127.0.0.1"), std::string::npos) << told[0];
    EXPECT_FALSE(port->opening());

    port->open(PortAddress{3}, kReceiverLine);
    port.reset();  // the window closes and takes the port along
    QCoreApplication::processEvents();
    EXPECT_EQ(told.size(), 1u);
}
#endif

// A Telnet server as ser2net would be: it takes COM-PORT-OPTION and keeps what it was sent.
class TelnetServer {
public:
    explicit TelnetServer(std::string hello = {}) : hello_(std::move(hello))
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            peer_ = server_.nextPendingConnection();
            QObject::connect(peer_, &QTcpSocket::readyRead, [this] { received_ += peer_->readAll().toStdString(); });
            peer_->write(hello_.data(), static_cast<qint64>(hello_.size()));
        });
    }
    int port() const { return server_.serverPort(); }
    QTcpSocket* peer() const { return peer_; }
    const std::string& received() const { return received_; }
    void send(const std::string& bytes) { peer_->write(bytes.data(), static_cast<qint64>(bytes.size())); }

private:
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
    std::string hello_;
    std::string received_;
};

TEST(NetworkPortTest, Rfc2217SetsTheLineUpAndCarriesDataBothWays)
{
    TelnetServer server(Bytes({IAC, DO, COM_PORT, IAC, WILL, BINARY, IAC, DO, BINARY, IAC, WILL, ECHO}));
    NetworkPort port;
    Configure(port, At("127.0.0.1", server.port(), NetworkPortAddress::Protocol::Rfc2217));
    ASSERT_TRUE(Open(port)) << port.openFailure();
    EXPECT_EQ(port.openedDevice(), "rfc2217://127.0.0.1:" + std::to_string(server.port()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.bytesWaiting() >= 0 && port.telnet()->lineSettingsSent(); }, 3000));
    port.write(Bytes({'F', 'A', 0xFF, '\r'}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received().find("FA") != std::string::npos; }, 3000));
    const std::string& got = server.received();
    EXPECT_NE(got.find(Bytes({IAC, WILL, COM_PORT})), std::string::npos);
    EXPECT_NE(got.find(Bytes({IAC, SB, COM_PORT, SET_BAUDRATE, 0, 0, 0xE1, 0, IAC, SE})), std::string::npos);
    EXPECT_NE(got.find(Bytes({IAC, SB, COM_PORT, SET_CONTROL, CONTROL_DTR_ON, IAC, SE})), std::string::npos);
    EXPECT_NE(got.find(Bytes({IAC, DONT, ECHO})), std::string::npos);
    EXPECT_NE(got.find(Bytes({'F', 'A', 0xFF, 0xFF, '\r'})), std::string::npos);

    // The server's notifications and doubled IAC: the link reads the data alone.
    server.send(Bytes({IAC, SB, COM_PORT, 107, 0x30, IAC, SE, 'F', 'A', ' ', '1', IAC, IAC, '\r'}));
    std::string read;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            read += port.readAll();
            return read.size() >= 6;
        },
        3000));
    EXPECT_EQ(read, Bytes({'F', 'A', ' ', '1', 0xFF, '\r'}));
}

TEST(NetworkPortTest, RawTcpIsBytesAsTheyAre)
{
    TelnetServer server;
    NetworkPort port;
    Configure(port, At("127.0.0.1", server.port(), NetworkPortAddress::Protocol::RawTcp));
    ASSERT_TRUE(Open(port));
    EXPECT_EQ(port.telnet(), nullptr);
    port.write(Bytes({'R', 'X', 0xFF, '\r'}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received().size() >= 4; }, 3000));
    EXPECT_EQ(server.received(), Bytes({'R', 'X', 0xFF, '\r'}));
    // Only the first bytes can be a Telnet server's: later ones are data, whatever they are.
    server.send(Bytes({'1', 0xFF, 0xFB, 1}));
    std::string read;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            read += port.readAll();
            return read.size() >= 4;
        },
        3000));
    EXPECT_EQ(read, Bytes({'1', 0xFF, 0xFB, 1}));
    EXPECT_EQ(port.telnet(), nullptr);
}

// A serial server in Telnet mode behind tcp:// (ser2net's telnet accepter): its
// negotiation opens the stream and would spoil the receiver's first line. The user is
// told to write rfc2217://, and meanwhile the port reads the stream as Telnet: data alone
// reaches the link, and the server gets its answers. Its first bytes may come apart.
TEST(NetworkPortTest, ATelnetServerBehindTcpIsNamedAndReadAsTelnet)
{
    const std::string hello = Bytes({IAC, WILL, SGA, IAC, WILL, ECHO, IAC, DO, BINARY});
    for (const std::size_t firstPart : {hello.size(), std::size_t{1}}) {
        SCOPED_TRACE(firstPart);
        TelnetServer server(hello.substr(0, firstPart));
        NetworkPort port;
        Configure(port, At("127.0.0.1", server.port(), NetworkPortAddress::Protocol::RawTcp));
        std::vector<std::string> notices;
        port.onNotice = [&](const std::string& line) { notices.push_back(line); };
        ASSERT_TRUE(Open(port));
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.peer() != nullptr; }, 3000));
        if (firstPart < hello.size()) {
            QTest::qWait(50);
            EXPECT_EQ(port.bytesWaiting(), 0) << "a lone IAC waits for its verb";
            EXPECT_TRUE(notices.empty());
            server.send(hello.substr(firstPart));
        }
        server.send(Bytes({'1', '4', '5', IAC, IAC, '\r', '\n'}));
        std::string read;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                read += port.readAll();
                return read.size() >= 6;
            },
            3000));
        EXPECT_EQ(read, Bytes({'1', '4', '5', 0xFF, '\r', '\n'}));
        const std::string at = "127.0.0.1:" + std::to_string(server.port());
        EXPECT_EQ(notices,
                  std::vector<std::string>{"COM3 (tcp://" + at + "): the server speaks Telnet; use rfc2217://" + at});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return server.received().find(Bytes({IAC, DONT, ECHO})) != std::string::npos;
            },
            3000))
            << "the server's echo is refused";

        port.close();
        EXPECT_EQ(notices.back(), "") << "closed: the notice holds no more";
    }
}

TEST(NetworkPortTest, ADroppedConnectionIsAPulledCableToldOnce)
{
    TelnetServer server;
    NetworkPort port;
    Configure(port, At("127.0.0.1", server.port(), NetworkPortAddress::Protocol::Rfc2217));
    int vanished = 0;
    port.onVanished = [&] {
        ++vanished;
        EXPECT_FALSE(port.isOpen());
    };
    ASSERT_TRUE(Open(port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.peer() != nullptr; }, 3000));
    server.peer()->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vanished > 0; }, 3000));
    QTest::qWait(50);  // observation window: the loss is told once
    EXPECT_EQ(vanished, 1);
    EXPECT_EQ(port.readAll(), "");
    port.write("FA\r");  // into a closed port: nothing
    EXPECT_EQ(port.bytesWaiting(), 0);
}

TEST(NetworkPortTest, AFloodWithoutLineEndStaysBoundedAndArrivesWhole)
{
    TelnetServer server;
    NetworkPort port;
    Configure(port, At("127.0.0.1", server.port(), NetworkPortAddress::Protocol::Rfc2217));
    ASSERT_TRUE(Open(port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.peer() != nullptr; }, 3000));
    const std::string megabyte(1 << 20, 'x');
    server.send(megabyte);
    size_t total = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            EXPECT_LE(port.bytesWaiting(), NetworkPort::kMaxWaiting);
            total += port.readAll().size();
            return total >= megabyte.size();
        },
        10000));
    EXPECT_EQ(total, megabyte.size());
    EXPECT_TRUE(port.isOpen());
}

// Servers that misbehave: Telnet junk, a cut subnegotiation, endless IAC, then a close
// at once. The port reads what data there is, then is a pulled cable, told once.
// Linux only for now: under Wine the end of a Telnet server that sends 4 KB and closes at
// once is not seen within seconds (raw TCP, or Telnet with less, is).
#ifndef Q_OS_WIN
TEST(NetworkPortTest, ABadServerThatClosesAtOnceIsAPulledCable)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = server.nextPendingConnection();
        std::string junk = Bytes({IAC, 7, IAC, SE, IAC, SB, COM_PORT, 107}) + Bytes({IAC, WILL, 200, 'o', 'k'});
        junk += std::string(4096, char(IAC));
        peer->write(junk.data(), static_cast<qint64>(junk.size()));
        peer->disconnectFromHost();
    });
    NetworkPort port;
    Configure(port, At("127.0.0.1", server.serverPort(), NetworkPortAddress::Protocol::Rfc2217));
    int vanished = 0;
    port.onVanished = [&] { ++vanished; };
    const bool opened = Open(port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened || vanished > 0; }, 3000));
    QTest::qWait(50);  // observation window: the loss is told once at most
    EXPECT_EQ(vanished, opened ? 1 : 0);
    EXPECT_FALSE(port.isOpen());
}
#endif

// The window's port: a [ports] entry leads to the network, otherwise the device rule.
TEST(LocalOrNetworkPortTest, TheEntryOfThePortDecidesWhereItLeads)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TelnetServer server;
    LocalOrNetworkPort port(folder.path(), 1000);
    const QString address = QStringLiteral("tcp://127.0.0.1:%1").arg(server.port());
    ASSERT_TRUE(WriteNetworkPort(folder.path(), 3, address).isEmpty());
    ASSERT_TRUE(WriteNetworkPort(folder.path(), 4, QStringLiteral("mast-box:3001")).isEmpty());

    ASSERT_TRUE(Open(port, 3)) << port.openFailure();
    EXPECT_TRUE(port.leadsOverNetwork());
    EXPECT_EQ(port.openedDevice(), address.toStdString());
    port.write("FA\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received() == "FA\r"; }, 3000));

    // A dropped connection is told through the window's port.
    int vanished = 0;
    port.onVanished = [&] { ++vanished; };
    server.peer()->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vanished == 1; }, 3000));
    EXPECT_FALSE(port.isOpen());

    EXPECT_FALSE(Open(port, 4));
    EXPECT_EQ(port.openFailure(), BadNetworkEntryLine(4, folder.path(), QStringLiteral("mast-box:3001")).toStdString());

    // No entry: the device as always, with the device's own line.
    EXPECT_FALSE(Open(port, 5));
    EXPECT_FALSE(port.leadsOverNetwork());
#ifdef Q_OS_WIN
    EXPECT_EQ(port.openFailure().rfind("COM5", 0), 0u) << port.openFailure();
#else
    EXPECT_NE(port.openFailure().find("COM5 (/dev/ttyUSB4)"), std::string::npos) << port.openFailure();
#endif
}

}  // namespace
