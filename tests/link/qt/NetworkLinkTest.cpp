// A window's link over a real TCP connection to servers that misbehave: one that streams
// bytes without a line end, one that takes the connection and then never answers.
#include "LineLog.h"
#include "LinkDriver.h"
#include "NetworkPort.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Takes each connection and keeps what it is sent; streams 4 KiB of 'X' every 5 ms
// while asked to, as fast as the connection takes it; answers like a receiver while asked to.
class MisbehavingServer {
public:
    MisbehavingServer()
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            peer_ = server_.nextPendingConnection();
            ++connections_;
            QObject::connect(peer_, &QTcpSocket::readyRead, [peer = peer_, this] {
                if (peer != peer_)
                    return;
                const std::string got = peer_->readAll().toStdString();
                received_ += got;
                if (answering_)
                    answer(got);
            });
        });
        QObject::connect(&stream_, &QTimer::timeout, [this] {
            if (peer_ && peer_->bytesToWrite() < 64 * 1024)
                streamed_ += peer_->write(QByteArray(4096, 'X'));
        });
    }

    int port() const { return server_.serverPort(); }
    int connections() const { return connections_; }
    const std::string& received() const { return received_; }
    qint64 streamed() const { return streamed_; }
    void startStreaming() { stream_.start(5); }
    void answerFromNowOn() { answering_ = true; }

private:
    // Each command line echoed, then "145.500000".
    void answer(const std::string& got)
    {
        pending_ += got;
        for (auto cr = pending_.find('\r'); cr != std::string::npos; cr = pending_.find('\r')) {
            const std::string line = pending_.substr(0, cr) + "\r\n145.500000\r\n";
            pending_.erase(0, cr + 1);
            peer_->write(line.data(), static_cast<qint64>(line.size()));
        }
    }

    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
    QTimer stream_;
    int connections_ = 0;
    std::string received_;
    std::string pending_;
    qint64 streamed_ = 0;
    bool answering_ = false;
};

class NetworkLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LinkServices s;
        s.makePort = [this] {
            NetworkPortAddress a;
            a.host = "127.0.0.1";
            a.port = server.port();
            a.protocol = NetworkPortAddress::Protocol::RawTcp;
            auto port = std::make_unique<NetworkPort>(2000);
            port->setAddress(a);
            return port;
        };
        s.notify = [this](LinkMessage) { ++boxes; };
        s.lineLog = log;
        driver = std::make_unique<LinkDriver>(LinkProfile::FrontPanel(), s);
    }

    int logged(LineKind kind) const
    {
        int n = 0;
        for (std::size_t i = 0; i < log->size(); ++i)
            n += log->at(i).kind == kind;
        return n;
    }

    MisbehavingServer server;
    std::shared_ptr<LineLog> log = std::make_shared<LineLog>();
    std::unique_ptr<LinkDriver> driver;
    int boxes = 0;
};

// Megabytes without a line end: what the link keeps stays bounded, the log says so once,
// and the polls still go out.
TEST_F(NetworkLinkTest, AStreamWithoutLineEndsIsDroppedAndThePollsGoOn)
{
    server.startStreaming();
    driver->comClick(3);
    ASSERT_TRUE(driver->port().isOpen());
    const auto polls = [&] {
        std::size_t n = 0;
        for (auto at = server.received().find("VA~FR"); at != std::string::npos;
             at = server.received().find("VA~FR", at + 1))
            ++n;
        return n;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            EXPECT_LE(driver->engine().link().rxBuffer.size(), PanelLink::MaxLineBytes);
            return polls() >= 2 && server.streamed() > 2 * 1024 * 1024;
        },
        20000))
        << "polls " << polls() << ", streamed " << server.streamed();
    EXPECT_EQ(logged(LineKind::LineTooLong), 1);
    EXPECT_EQ(boxes, 0);
}

// A server that takes the connection and then says nothing, as one behind an outage that
// drops every packet would: the link notices the silence, drops the connection and makes
// it again, with no box, and the silence ends with the first line through the new one.
TEST_F(NetworkLinkTest, ASilentServerIsConnectedAgainUntilItAnswers)
{
    driver->engine().silenceLimit = 0.5;
    std::vector<bool> silence;
    QObject::connect(driver.get(), &LinkDriver::receiverSilenceChanged, [&](bool s) { silence.push_back(s); });
    driver->comClick(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections() >= 3; }, 20000)) << server.connections();
    EXPECT_TRUE(driver->receiverSilent());
    EXPECT_EQ(boxes, 0);
    server.answerFromNowOn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !driver->receiverSilent(); }, 20000));
    EXPECT_EQ(silence, (std::vector<bool>{true, false}));
    EXPECT_TRUE(driver->port().isOpen());
}

}  // namespace
