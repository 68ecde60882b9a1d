// SPDX-License-Identifier: GPL-3.0-or-later
// A window's link over a real TCP connection to servers that misbehave: one that streams
// bytes without a line end, one that takes the connection and then never answers; and,
// where the test may make a network namespace (as root), the simulator behind a link
// that drops every packet for a while.
#include "LineLog.h"
#include "LinkDriver.h"
#include "NetworkPort.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#ifdef VQ_SIM_EXE
#include <unistd.h>
#endif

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
            port->setServer(a);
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
    driver->pickPort(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver->port().isOpen(); }, 5000));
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
    driver->pickPort(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections() >= 3; }, 20000)) << server.connections();
    EXPECT_TRUE(driver->receiverSilent());
    EXPECT_EQ(boxes, 0);
    server.answerFromNowOn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !driver->receiverSilent(); }, 20000));
    EXPECT_EQ(silence, (std::vector<bool>{true, false}));
    EXPECT_TRUE(driver->port().isOpen());
}

#ifdef VQ_SIM_EXE
// The simulator in a network namespace of its own, reached through a veth pair whose far
// end can be taken down: every packet is then dropped without a word, as in a Wi-Fi loss.
class DroppingLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a network namespace needs root";
        const QString id = QString::number(::getpid() % 100000);
        ns_ = QStringLiteral("vqlink") + id;
        near_ = QStringLiteral("vqn") + id;
        far_ = QStringLiteral("vqf") + id;
        const QString net = QStringLiteral("10.213.%1.").arg(::getpid() % 200 + 20);
        address_ = net + QStringLiteral("2");
        if (!run({"netns", "add", ns_}))
            GTEST_SKIP() << "no network namespaces here";
        made_ = true;
        if (!run({"link", "add", near_, "type", "veth", "peer", "name", far_}))
            GTEST_SKIP() << "no veth links here";
        ASSERT_TRUE(run({"link", "set", far_, "netns", ns_}));
        ASSERT_TRUE(run({"addr", "add", net + "1/24", "dev", near_}));
        ASSERT_TRUE(run({"link", "set", near_, "up"}));
        ASSERT_TRUE(inside({"ip", "addr", "add", address_ + "/24", "dev", far_}));
        ASSERT_TRUE(farEnd(true));
        sim_.start(QStringLiteral("ip"),
                   {"netns", "exec", ns_, VQ_SIM_EXE, "--tcp", "4001", "--bind", address_, "--quiet"});
        ASSERT_TRUE(sim_.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QTcpSocket probe;
                probe.connectToHost(address_, 4001);
                return probe.waitForConnected(200);
            },
            10000));
    }

    void TearDown() override
    {
        if (sim_.state() != QProcess::NotRunning) {
            sim_.terminate();
            if (!sim_.waitForFinished(3000))
                sim_.kill();
            sim_.waitForFinished(3000);
        }
        if (made_) {
            run({"link", "del", near_});
            run({"netns", "del", ns_});
        }
    }

    static bool run(const QStringList& arguments, const QString& program = QStringLiteral("ip"))
    {
        QProcess p;
        p.start(program, arguments);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    bool inside(const QStringList& command) { return run(QStringList{"netns", "exec", ns_} + command); }
    bool farEnd(bool up) { return inside({"ip", "link", "set", far_, up ? "up" : "down"}); }

    QString ns_, near_, far_, address_;
    bool made_ = false;
    QProcess sim_;
};

TEST_F(DroppingLink, AnOutageIsNoticedAndTheLinkResumesAfterIt)
{
    int boxes = 0;
    LinkServices s;
    s.makePort = [this] {
        NetworkPortAddress a;
        a.host = address_.toStdString();
        a.port = 4001;
        a.protocol = NetworkPortAddress::Protocol::RawTcp;
        auto port = std::make_unique<NetworkPort>(2000);
        port->setServer(a);
        return port;
    };
    s.notify = [&](LinkMessage) { ++boxes; };
    LinkDriver driver(LinkProfile::FrontPanel(), s);
    int replies = 0;
    QObject::connect(&driver, &LinkDriver::replyReceived, [&] { ++replies; });
    driver.pickPort(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies > 0; }, 10000));

    ASSERT_TRUE(farEnd(false));
    QElapsedTimer outage;
    outage.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.receiverSilent(); }, 10000));
    const qint64 noticedMs = outage.elapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.waitingFor() == 1; }, 5000)) << "the connection was not dropped";
    ASSERT_TRUE(QTest::qWaitFor([&] { return outage.elapsed() > 8000; }, 10000));  // the outage lasts

    ASSERT_TRUE(farEnd(true));
    QElapsedTimer back;
    back.start();
    const int before = replies;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !driver.receiverSilent() && replies > before; }, 15000));
    const qint64 resumedMs = back.elapsed();
    EXPECT_EQ(boxes, 0);
    // Polls every half second and the silence limit: noticed within a few seconds; back
    // within a connect timeout, the next try and a poll.
    EXPECT_LT(noticedMs, 5000);
    EXPECT_LT(resumedMs, 8000);
    std::printf("outage noticed after %lld ms; link resumed %lld ms after the network returned\n",
                static_cast<long long>(noticedMs), static_cast<long long>(resumedMs));
}
#endif

}  // namespace
