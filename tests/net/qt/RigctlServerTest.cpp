// SPDX-License-Identifier: GPL-3.0-or-later
// The server on loopback sockets with a fake receiver: what any bytes from a client do,
// many clients, clients that vanish or never read, and who waits for whom.
#include "RigctlServer.h"
#include "FakeRigBackend.h"

#include "RigctlClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#ifdef Q_OS_WIN
#include <winsock2.h>
// Winsock and POSIX name the half-close differently; shutDownSending() needs one name for both.
constexpr int kShutSending = SD_SEND;
#else
#include <sys/socket.h>
constexpr int kShutSending = SHUT_WR;
#endif

namespace {

// An upper bound only: each wait returns as soon as its condition holds, so just a failing test
// takes this long.
constexpr int kDeadlineMs = 10000;

// A client on the same thread and event loop as the server. Its waits for answers and state
// changes go through qWaitFor, which keeps the loop turning; a plain sleep would stop the server
// too. Whatever arrives is appended to got and stays there, so a second waitFor() must expect the
// earlier answers as well.
class Client {
public:
    explicit Client(quint16 port, const QHostAddress& host = QHostAddress::LocalHost)
    {
        // The handler holds this, so a Client must stay where it was built; the tests with many
        // clients keep them by unique_ptr.
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { got += socket.readAll(); });
        socket.connectToHost(host, port);
    }
    bool connected()
    {
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, kDeadlineMs);
    }
    // May be called before the connection is up: QTcpSocket keeps the bytes while connecting and
    // sends them afterwards.
    void send(const QByteArray& bytes) { socket.write(bytes); }
    // What `printf ... | socat - TCP:...` does after its last byte: no more requests,
    // still listening.
    bool shutDownSending()
    {
        // Qt's own buffer must be empty first, because shutdown() on the descriptor goes past Qt
        // and would cut off bytes still waiting in it. The bytesToWrite() check comes first since
        // waitForBytesWritten() returns false when there is nothing to write.
        return (socket.bytesToWrite() == 0 || socket.waitForBytesWritten(kDeadlineMs))
            && ::shutdown(static_cast<int>(socket.socketDescriptor()), kShutSending) == 0;
    }
    bool waitFor(const QByteArray& answers)
    {
        // Waits for the length, then compares everything. A wrong answer of the right length fails
        // at once, a short one at the deadline, and surplus bytes that have already arrived fail
        // as well.
        return QTest::qWaitFor([&] { return got.size() >= answers.size(); }, kDeadlineMs) && got == answers;
    }
    bool waitClosed()
    {
        // The constructor has already started connecting, so this state means the end of a
        // connection or a refused attempt, not a socket that was never used.
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, kDeadlineMs);
    }

    QTcpSocket socket;
    QByteArray got;
};

// Starts a server on a free loopback port for each test, with a fake receiver behind it whose
// reply mode the test may change before sending.
class RigctlServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the system pick a free port, so tests running side by side do not collide;
        // port() then tells which one it was.
        const auto error = server.start("127.0.0.1", 0);
        ASSERT_FALSE(error) << error->toStdString();
        port = server.port();
        ASSERT_NE(port, 0);
    }
    bool clientsAre(int n)
    {
        // A connected client socket does not prove that the server has accepted it. Tests that
        // depend on the number of places taken wait for the server's own count.
        return QTest::qWaitFor([&] { return server.clientCount() == n; }, kDeadlineMs);
    }

    // Declared before server, which refers to it, so that it is destroyed after it.
    FakeRigBackend backend;
    RigctlServer server{backend};
    quint16 port = 0;
};

TEST_F(RigctlServerTest, AnswersRequestsOverTheSocket)
{
    Client c(port);
    // Three forms of answer: a plain read gives the bare value, the + prefix adds the command
    // name, labels and a closing RPRT 0, and a set gives RPRT 0 alone.
    c.send("f\n+m\nF 430500000\nf\n");
    EXPECT_TRUE(c.waitFor("145500000\nget_mode:\nMode: FM\nPassband: 15000\nRPRT 0\nRPRT 0\n430500000\n"))
        << c.got.constData();
}

TEST_F(RigctlServerTest, RequestSplitAcrossWritesIsOneLine)
{
    Client c(port);
    ASSERT_TRUE(c.connected());
    c.send("F 4305");
    // Pushes the first half out of Qt's buffer, or both halves could leave in one write.
    ASSERT_TRUE(c.socket.waitForBytesWritten(kDeadlineMs));
    QTest::qWait(0);  // one pass of the event loop, so that the first half is read on its own
    // The carriage return before the line feed must not spoil the number.
    c.send("00000\r\nf\n");
    EXPECT_TRUE(c.waitFor("RPRT 0\n430500000\n")) << c.got.constData();
}

TEST_F(RigctlServerTest, LineOverOneKiBIsAnsweredWithAnErrorAndDropped)
{
    Client c(port);
    // One letter and MaxLineBytes - 1 spaces make exactly MaxLineBytes before the line feed: the
    // longest line still taken.
    const QByteArray fits = "f" + QByteArray(rigctl::MaxLineBytes - 1, ' ') + "\n";
    // Three bytes over the limit. Its beginning looks like a valid set command, so carrying out
    // the part that fits would retune the receiver.
    const QByteArray tooLong = "F 1" + QByteArray(rigctl::MaxLineBytes, '0') + "\n";
    // Far longer than the limit, yet it must give a single error, not one for each piece read.
    const QByteArray huge = QByteArray(200 * 1024, 'x') + "\n";
    c.send(fits + tooLong + huge + "f\n");
    EXPECT_TRUE(c.waitFor("145500000\nRPRT -8\nRPRT -8\n145500000\n")) << c.got.constData();
    // The two calls are the reads from the first and last lines.
    EXPECT_EQ(backend.calls.size(), 2u) << "the cut line never reached the receiver";
}

// Runs the same body with answers given at once and with answers held back; the second also fills
// the session's queue.
class LinesCutByTheReadBufferTest : public RigctlServerTest,
                                    public ::testing::WithParamInterface<FakeRigBackend::Reply> {};

TEST_P(LinesCutByTheReadBufferTest, AreTakenWholeAndAllAnswered)
{
    // Ten-byte lines, more than the socket buffers: its buffer ends inside a line again
    // and again, also while the session is full.
    backend.reply = GetParam();
    Client c(port);
    QByteArray requests, answers;
    constexpr int kLines = 1000;
    for (int i = 0; i < kLines; ++i) {
        // The numbers run from 1000000 to 1000999, so each line keeps the same length.
        requests += "F " + QByteArray::number(1'000'000 + i) + "\n";
        answers += "RPRT 0\n";
    }
    c.send(requests);
    // Not answered for a while: the session fills, then the socket's buffer.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    // One release is not enough: answering what is held makes room for further lines, whose
    // requests are then held in turn. The loop goes on until all 7000 answer bytes are there.
    QDeadlineTimer deadline(kDeadlineMs);
    while (c.got.size() < answers.size() && !deadline.hasExpired()) {
        backend.releaseAll();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(c.got, answers);
    // The last line sets 1000999, so this value shows that the last request also took effect last.
    EXPECT_EQ(backend.sides[0].hz, 1'000'000 + kLines - 1);
}

INSTANTIATE_TEST_SUITE_P(Server, LinesCutByTheReadBufferTest,
                         ::testing::Values(FakeRigBackend::Reply::AtOnce, FakeRigBackend::Reply::Held),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names.
                             return std::string(info.param == FakeRigBackend::Reply::Held ? "AnsweredLater"
                                                                                          : "AnsweredAtOnce");
                         });

TEST_F(RigctlServerTest, NulAndBinaryJunkGetAnswersAndTheClientStaysServed)
{
    Client c(port);
    // A fixed seed gives the same junk on every run, so a failure can be repeated.
    std::mt19937 random(12);
    QByteArray junk;
    for (int i = 0; i < 20000; ++i)
        junk.append(static_cast<char>(random() % 256));
    // The first line feed ends whatever partial line the junk leaves open, the NUL bytes then form
    // a line of their own, and the final f shows that the connection still works.
    c.send(junk + "\n" + QByteArray(300, '\0') + "\nf\n");
    // Only the end is compared, because the number of errors depends on how many line feeds fall
    // inside the junk.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.got.endsWith("145500000\n"); }, kDeadlineMs))
        << c.got.right(200).constData();
    // The text ends in a line feed, so split() yields an empty last piece; empty pieces are
    // therefore allowed.
    for (const QByteArray& line : c.got.split('\n'))
        EXPECT_TRUE(line.isEmpty() || line.startsWith("RPRT ") || line == "145500000") << line.toHex().constData();
}

TEST_F(RigctlServerTest, ClientThatNeverReadsIsDroppedAndOthersStayServed)
{
    Client idle(port);
    idle.socket.setReadBufferSize(1);  // stops taking answers off the network
    // The Client's own handler would otherwise empty the buffer at every signal and keep the
    // answers flowing.
    QObject::disconnect(&idle.socket, &QTcpSocket::readyRead, nullptr, nullptr);
    Client reader(port);
    ASSERT_TRUE(idle.connected());
    // 20000 requests are 240000 bytes in but about 20 MB out, so the unread answers pile up at the
    // server.
    QByteArray requests;
    for (int i = 0; i < 20000; ++i)
        requests += "\\dump_state\n";  // 12 bytes in, a kilobyte out
    idle.send(requests);
    // The idle client, reading nothing, cannot see its end; the server's count shows it.
    EXPECT_TRUE(clientsAre(1));
    reader.send("f\n");
    EXPECT_TRUE(reader.waitFor("145500000\n"));
}

TEST_F(RigctlServerTest, TwoHundredClientsAreServedAtOnce)
{
    // One after another, as trackers and loggers come: a burst of 200 at once would test
    // the kernel's listen backlog instead.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 200; ++i) {
        clients.push_back(std::make_unique<Client>(port));
        ASSERT_TRUE(clientsAre(i + 1)) << server.clientCount();
    }
    // Everyone asks before anyone's answer is awaited, so all 200 conversations are open together.
    for (auto& c : clients)
        c->send("f\n");
    for (auto& c : clients)
        EXPECT_TRUE(c->waitFor("145500000\n"));
}

TEST_F(RigctlServerTest, WhenFullTheNextIsToldWhyAndClosedAndAFreedPlaceIsTaken)
{
    server.setMaxClients(4);
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 4; ++i)
        clients.push_back(std::make_unique<Client>(port));
    // All four must hold their places before the next one connects, or the extra client might get
    // in ahead of one of them.
    ASSERT_TRUE(clientsAre(4));
    Client extra(port);
    EXPECT_TRUE(extra.waitClosed());
    EXPECT_EQ(extra.got, "RPRT -5\n");
    // The refused connection must neither push out a client nor stay in the count.
    EXPECT_EQ(server.clientCount(), 4);
    for (auto& c : clients)
        c->send("f\n");
    for (auto& c : clients)
        EXPECT_TRUE(c->waitFor("145500000\n"));

    // Destroying the Client closes its socket; the server has to notice that before the place is
    // free for late.
    clients.pop_back();
    ASSERT_TRUE(clientsAre(3));
    Client late(port);
    late.send("v\n");
    EXPECT_TRUE(late.waitFor("Main\n"));
}

TEST_F(RigctlServerTest, WhenFullTheConnectionIdleOverAMinuteMakesRoom)
{
    qint64 now = 0;
    // The server takes its time from now, so the test moves the clock by hand instead of waiting a
    // minute.
    server.setClock([&now] { return now; });
    server.setMaxClients(3);
    Client idle(port);
    // Accepted while the clock reads 0, and silent from then on.
    ASSERT_TRUE(clientsAre(1));
    now = 30'000;
    Client talking(port), third(port);
    ASSERT_TRUE(clientsAre(3));

    // Everyone has spoken within the minute: no room.
    now = 61'000;
    talking.send("f\n");
    third.send("f\n");
    // The answers prove that the server read both requests while the clock stood at 61 s. Moving
    // the clock earlier would give them a later time.
    ASSERT_TRUE(talking.waitFor("145500000\n"));
    ASSERT_TRUE(third.waitFor("145500000\n"));
    now = 59'000 + 30'000;  // idle has been quiet 89 s, the others 28 s
    Client newcomer(port);
    ASSERT_TRUE(newcomer.connected());
    newcomer.send("v\n");
    EXPECT_TRUE(newcomer.waitFor("Main\n"));
    EXPECT_TRUE(idle.waitClosed());
    // The client that makes room is closed without a word; only a refused newcomer gets an error
    // line.
    EXPECT_EQ(idle.got, "");
    talking.send("v\n");
    // got still holds the first answer, so both are expected here.
    EXPECT_TRUE(talking.waitFor("145500000\nMain\n"));

    // Full again, and nobody idle for a minute: refused.
    Client refused(port);
    // At 89 s talking and newcomer have just spoken and third was heard 28 s ago, so none has
    // reached the minute.
    EXPECT_TRUE(refused.waitClosed());
    EXPECT_EQ(refused.got, "RPRT -5\n");
    EXPECT_EQ(server.clientCount(), 3);
}

TEST_F(RigctlServerTest, ConnectDisconnectStormLeavesNothingBehind)
{
    // Answers are held so that the clients vanish while their requests are still with the
    // receiver.
    backend.reply = FakeRigBackend::Reply::Held;
    for (int round = 0; round < 10; ++round) {
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < 30; ++i) {
            clients.push_back(std::make_unique<Client>(port));
            clients.back()->send("f\nm\n");
        }
        QTest::qWait(0);  // one pass of the event loop: the server takes the connections in
        // Every second client is aborted while its neighbours are still connected; clear() then
        // destroys them all, the rest still open.
        for (std::size_t i = 0; i < clients.size(); i += 2)
            clients[i]->socket.abort();
        clients.clear();
    }
    // A closed connection looks like a client that only closed its sending side: each
    // waits for its answers, which then meet a closed socket or go out unread.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Repeated on each pass, because a client's m reaches the receiver only after its f
            // has been answered.
            backend.releaseAll();
            return server.clientCount() == 0;
        },
        kDeadlineMs));
    // After 300 lost connections a new client must still be served normally.
    backend.reply = FakeRigBackend::Reply::AtOnce;
    Client c(port);
    c.send("f\n");
    EXPECT_TRUE(c.waitFor("145500000\n"));
}

TEST_F(RigctlServerTest, ClientsWaitOnlyOnTheReceiverNotOnEachOther)
{
    backend.reply = FakeRigBackend::Reply::Held;
    Client a(port), b(port);
    a.send("f\nt\n");
    // Only the f is held: the t behind it has not been answered, though it needs nothing from the
    // receiver.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.heldCount() == 1; }, kDeadlineMs));
    // The t comes first this time, so b can be answered at once and is then held at its m.
    b.send("t\nm\n");
    EXPECT_TRUE(b.waitFor("0\n")) << "b's answer does not wait for a's request";
    EXPECT_EQ(a.got, "") << "a's t waits for a's f";
    EXPECT_TRUE(QTest::qWaitFor([&] { return backend.heldCount() == 2; }, kDeadlineMs)) << "both at the receiver";
    // Releases the request held longest, which is a's f; a's waiting t is answered right after it.
    backend.releaseOne();
    EXPECT_TRUE(a.waitFor("145500000\n0\n"));
    backend.releaseOne();
    EXPECT_TRUE(b.waitFor("0\nFM\n15000\n"));
}

TEST_F(RigctlServerTest, ManyPipelinedRequestsAreAnsweredInOrder)
{
    backend.reply = FakeRigBackend::Reply::Held;
    Client c(port);
    QByteArray requests, answers;
    for (int i = 0; i < 300; ++i) {
        // Each pair sets and reads back a different frequency, so a lost or swapped answer shows
        // in the comparison.
        const QByteArray hz = QByteArray::number(100'000 + i);
        requests += "F " + hz + "\nf\n";
        answers += "RPRT 0\n" + hz + "\n";
    }
    c.send(requests);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            backend.releaseAll();
            return c.got.size() >= answers.size();
        },
        kDeadlineMs));
    EXPECT_EQ(c.got, answers);
}

// A client that closes its sending side after its requests, as
// `printf 'F 145637500\n' | socat - TCP:...` does, still reads the answers.
struct HalfCloseCase {
    // Used as the test's name suffix as well, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    FakeRigBackend::Reply reply;
    QByteArray sent;
    QByteArray answers;
};

// GoogleTest finds this by argument lookup and prints the name in place of the struct's raw bytes.
void PrintTo(const HalfCloseCase& k, std::ostream* os) { *os << k.name; }

// Each case sends its bytes, closes only its sending side, and must get every answer before the
// server closes the connection.
class HalfClosedClientTest : public RigctlServerTest, public ::testing::WithParamInterface<HalfCloseCase> {};

TEST_P(HalfClosedClientTest, GetsEveryAnswerThenTheConnectionCloses)
{
    const HalfCloseCase& k = GetParam();
    backend.reply = k.reply;
    Client c(port);
    ASSERT_TRUE(c.connected());
    c.send(k.sent);
    if (k.reply == FakeRigBackend::Reply::Held) {
        // Makes sure that a request is with the receiver when the sending side closes. The count
        // is 1 even for 40 requests, since a connection has one at the receiver at a time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return backend.heldCount() == 1; }, kDeadlineMs));
    }
    ASSERT_TRUE(c.shutDownSending());
    // Loopback hands the end over at once: a few turns and the server has seen it before
    // any held answer is given.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            backend.releaseAll();
            return c.socket.state() == QAbstractSocket::UnconnectedState;
        },
        kDeadlineMs));
    // Picks up bytes that may still be unread in the socket when it closes.
    c.got += c.socket.readAll();
    EXPECT_EQ(c.got, k.answers);
    // The closed connection must also give up its place at the server.
    EXPECT_TRUE(clientsAre(0));
}

QByteArray Repeated(const QByteArray& text, int times)
{
    QByteArray all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// The end of the stream closes the last line as a line feed would, also for one that is too long.
// Empty lines get no answer, and nothing after q is answered.
INSTANTIATE_TEST_SUITE_P(
    Server, HalfClosedClientTest,
    ::testing::Values(
        HalfCloseCase{"AnsweredAtOnce", FakeRigBackend::Reply::AtOnce, "F 145637500\n", "RPRT 0\n"},
        HalfCloseCase{"AnsweredLater", FakeRigBackend::Reply::Held, "F 145637500\n", "RPRT 0\n"},
        HalfCloseCase{"LastLineWithoutLineEnd", FakeRigBackend::Reply::AtOnce, "F 145637500\nf", "RPRT 0\n145637500\n"},
        HalfCloseCase{"LastLineWithoutLineEndAnsweredLater", FakeRigBackend::Reply::Held, "F 145637500\nf",
                      "RPRT 0\n145637500\n"},
        HalfCloseCase{"MoreRequestsThanTheSessionTakesAtOnce", FakeRigBackend::Reply::Held, Repeated("f\n", 40),
                      Repeated("145500000\n", 40)},
        HalfCloseCase{"OverLongLastLine", FakeRigBackend::Reply::AtOnce, "f\n" + QByteArray(3000, 'x'),
                      "145500000\nRPRT -8\n"},
        HalfCloseCase{"NothingAsked", FakeRigBackend::Reply::AtOnce, "\n\n", ""},
        HalfCloseCase{"QuitAmongTheRequests", FakeRigBackend::Reply::AtOnce, "f\nq\nf\n", "145500000\nRPRT 0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigctlServerTest, QuitAnswersAndCloses)
{
    Client c(port);
    // The f is already on its way behind the q and must stay unanswered.
    c.send("q\nf\n");
    EXPECT_TRUE(c.waitClosed());
    EXPECT_EQ(c.got, "RPRT 0\n");
    EXPECT_TRUE(clientsAre(0));
}

TEST_F(RigctlServerTest, StopClosesClientsAndTheListener)
{
    Client c(port);
    ASSERT_TRUE(clientsAre(1));
    server.stop();
    EXPECT_FALSE(server.isListening());
    // stop() ends connections already open, not just the listening.
    EXPECT_TRUE(c.waitClosed());
    Client refused(port);
    // Nobody listens on the port any more, so this attempt fails and the socket falls back to
    // unconnected.
    EXPECT_TRUE(refused.waitClosed());
}

TEST_F(RigctlServerTest, PortInUseSaysWhy)
{
    FakeRigBackend other;
    RigctlServer second(other);
    // The fixture's server already holds this port.
    const auto error = second.start("127.0.0.1", port);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QString::number(port))) << error->toStdString();
    EXPECT_FALSE(second.isListening());
}

TEST_F(RigctlServerTest, AddressThatIsNoAddressSaysWhy)
{
    FakeRigBackend other;
    RigctlServer second(other);
    // Begins with the accepted name localhost, so it also shows that the name has to match as a
    // whole.
    const auto error = second.start("localhost; rm -rf /", 0);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains("not an IP address")) << error->toStdString();
}

// A tracker on SUB and a logger on MAIN at once: the current VFO belongs to the connection.
TEST_F(RigctlServerTest, EachConnectionKeepsItsOwnCurrentVfo)
{
    Client tracker(port), logger(port);
    tracker.send("V Sub\n");
    // The switch to Sub must be done before the logger sends; a VFO shared by both would then send
    // its F to the wrong side.
    ASSERT_TRUE(tracker.waitFor("RPRT 0\n"));
    logger.send("F 14074000\nv\n");
    ASSERT_TRUE(logger.waitFor("RPRT 0\nMain\n")) << logger.got.constData();
    tracker.send("F 437800000\nv\n");
    // The first RPRT 0 is the earlier answer to V, still in got.
    EXPECT_TRUE(tracker.waitFor("RPRT 0\nRPRT 0\nSub\n")) << tracker.got.constData();
    EXPECT_EQ(backend.sides[0].hz, 14'074'000);
    EXPECT_EQ(backend.sides[1].hz, 437'800'000);
}

// Tries to listen on ::1, which fails where the system has no IPv6; the probe's port is free again
// on return.
bool HasIPv6Loopback()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

struct ListenCase {
    const char* address;
    bool ipv4;  // a client on 127.0.0.1 is served
    bool ipv6;  // and one on ::1
};

TEST(RigctlServerAddress, LocalhostAndAllInterfacesServeIPv4AndIPv6Clients)
{
    const bool ipv6 = HasIPv6Loopback();
    // The flags say which clients are tried. A false one is skipped, so the table does not prove
    // that such a client is turned away.
    const ListenCase cases[] = {
        {"localhost", true, true}, {"LOCALHOST", true, true},  {"::", true, true},
        {"0.0.0.0", true, false},  {"127.0.0.1", true, false}, {"::1", false, true},
    };
    for (const ListenCase& c : cases) {
        SCOPED_TRACE(c.address);
        // Without IPv6 an address for IPv6 clients alone cannot be listened on.
        if (!c.ipv4 && !ipv6)
            continue;
        FakeRigBackend backend;
        RigctlServer server(backend);
        const auto error = server.start(c.address, 0);
        ASSERT_FALSE(error) << error->toStdString();
        for (const auto& [host, served] : {std::pair(QHostAddress(QHostAddress::LocalHost), c.ipv4),
                                           std::pair(QHostAddress(QHostAddress::LocalHostIPv6), c.ipv6 && ipv6)}) {
            if (!served)
                continue;
            SCOPED_TRACE(host.toString().toStdString());
            Client client(server.port(), host);
            client.send("f\n");
            EXPECT_TRUE(client.waitFor("145500000\n")) << client.got.constData();
        }
    }
}

// One connection on its own, as the server sets it up.
class RigctlConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
        peer = std::make_unique<Client>(listener.serverPort());
        ASSERT_TRUE(QTest::qWaitFor([&] { return listener.hasPendingConnections(); }, kDeadlineMs));
        socket = listener.nextPendingConnection();
        socket->setReadBufferSize(rigctl::SocketBufferBytes);
        client = std::make_unique<RigctlClient>(socket, backend, [] {});
        // The peer sends nothing until SetUp() is over, so no bytes arrive before this connection
        // is made.
        QObject::connect(socket, &QTcpSocket::readyRead, [this] { client->readLines(); });
    }

    FakeRigBackend backend;
    QTcpServer listener;
    std::unique_ptr<Client> peer;
    // A child of listener, which deletes it. client is declared last and so is destroyed before
    // the socket it uses.
    QTcpSocket* socket = nullptr;
    std::unique_ptr<RigctlClient> client;
};

TEST_F(RigctlConnectionTest, TakesNoMoreRequestsThanTheLimitWhileTheyWait)
{
    backend.reply = FakeRigBackend::Reply::Held;
    constexpr int kRequests = 100;
    // Each request is two bytes, 200 in all. The wait below counts two for every request taken and
    // adds the bytes still unread.
    peer->send(Repeated("f\n", kRequests));
    // Every byte has reached the socket: taken as requests, or left in it unread.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return static_cast<qint64>(client->waiting()) * 2 + socket->bytesAvailable() == 2 * kRequests; },
        kDeadlineMs))
        << client->waiting();
    // The requests above the limit stay in the socket until answers make room.
    EXPECT_EQ(client->waiting(), rigctl::MaxWaitingRequests);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            backend.releaseAll();
            // Each answer is ten bytes long, so 100 of them make 1000.
            return peer->got.size() >= 10 * kRequests;
        },
        kDeadlineMs));
    EXPECT_EQ(peer->got, Repeated("145500000\n", kRequests));
}

}  // namespace
