// SPDX-License-Identifier: GPL-3.0-or-later
// WebSockets through the web server: the upgrade the program lets in or refuses, messages
// both ways, and the clients it closes.
#include "WebServerFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace webtest;
using namespace std::chrono_literals;

namespace {

// Drives WebSocket clients against a server whose decisions and events pass through the program's
// queue. A handshake blocks its client until the program has answered, so it runs inside runWhile,
// which serves the queue meanwhile; the events that follow are awaited with runUntil. The fixture
// records upgrades, openings, messages and closings in order, and the tests tell clients apart by
// their place in `opened`. That holds only because each client is opened and announced before the
// next one connects.
class WebServerSocket : public WebServerFixture {
protected:
    // A client let in and announced to the program.
    std::unique_ptr<SocketClient> openSocket()
    {
        auto client = std::make_unique<SocketClient>(port, "http://127.0.0.1:" + std::to_string(port));
        // Taken before the handshake, since a test may already have other sockets open.
        const std::size_t before = opened.size();
        const auto failure = program.runWhile([&] { return client->handshake(); });
        EXPECT_FALSE(failure) << failure.message();
        // The client can finish its handshake before the program hears of the socket. Waiting here
        // makes the first call's client opened[0] and the second's opened[1].
        EXPECT_TRUE(program.runUntil([&] { return opened.size() == before + 1; }));
        return client;
    }
};

TEST_F(WebServerSocket, UpgradeTheProgramRefusesIsAnswered403)
{
    letIn = false;
    startServer();
    HttpClient client(port);
    const auto response = program.runWhile([&] {
        // Written as raw bytes so that the refusal can be read as an ordinary HTTP response, with
        // its status and headers.
        client.sendRaw("GET /socket HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                       "Origin: http://elsewhere\r\n\r\n");
        return client.read();
    });
    ASSERT_TRUE(response);
    EXPECT_EQ(response->result_int(), 403u);
    EXPECT_EQ((*response)["X-Content-Type-Options"], "nosniff");
    // The program was asked once, and a refused upgrade counts neither as a request nor as an
    // opened socket.
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(upgrades.front().origin, "http://elsewhere");
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(WebServerSocket, OpenSocketsTalkBothWaysAndTheirCloseIsTold)
{
    startServer();
    auto first = openSocket();
    auto second = openSocket();
    ASSERT_EQ(opened.size(), 2u);
    ASSERT_NE(opened[0], opened[1]);
    ASSERT_EQ(upgrades.size(), 2u);
    EXPECT_EQ(upgrades[0].target, "/socket");
    EXPECT_EQ(upgrades[0].origin, "http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(upgrades[0].host, first->hostOf());

    first->write(R"({"op": "key", "key": "5"})");
    second->write("from the second");
    ASSERT_TRUE(program.runUntil([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages[0], std::pair(opened[0], std::string(R"({"op": "key", "key": "5"})")));
    EXPECT_EQ(messages[1], std::pair(opened[1], std::string("from the second")));

    server->send(opened[1], "to the second");
    server->broadcast("to all");
    // The first client's next message is the broadcast, which shows that the text sent to the
    // second did not reach it.
    EXPECT_EQ(first->read(), "to all");
    EXPECT_EQ(second->read(), "to the second");
    EXPECT_EQ(second->read(), "to all");

    first->close();
    ASSERT_TRUE(program.runUntil([&] { return closed.size() == 1; }));
    EXPECT_EQ(closed.front(), opened[0]);
    // The closing being told and the connection being dropped are awaited separately; one of two
    // is left.
    EXPECT_TRUE(connectionsReach(1));
    // A client that is gone is skipped; the other still hears.
    server->send(opened[0], "to nobody");
    server->broadcast("still here");
    EXPECT_EQ(second->read(), "still here");
}

TEST_F(WebServerSocket, MessageOverTheBoundClosesThatSocketOnly)
{
    startServer();
    auto large = openSocket();
    auto other = openSocket();
    // One byte over the bound; the 4096 bytes written further down are exactly at it and must
    // pass.
    large->write(std::string(4097, 'x'));
    // The server's close frame (too big) ends the client's read, whose answer ends the close.
    EXPECT_FALSE(large->read());
    ASSERT_TRUE(program.runUntil([&] { return closed.size() == 1; }));
    EXPECT_EQ(closed.front(), opened[0]);
    EXPECT_TRUE(messages.empty());

    other->write(std::string(4096, 'y'));
    ASSERT_TRUE(program.runUntil([&] { return messages.size() == 1; }));
    EXPECT_EQ(messages.front().second.size(), 4096u);
}

TEST_F(WebServerSocket, SocketThatAnswersNoPingIsClosedAfterItsIdleTimeAndOneThatDoesStays)
{
    WebLimits limits;
    limits.socketIdleTimeout = 200ms;
    startServer(limits);
    // Nothing reads on this client after its handshake, so the server's pings stay unanswered.
    auto silent = openSocket();
    auto listening = openSocket();
    // A reading client answers the server's pings, though nothing else passes.
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(program.runWhile([&] { return listening->read(600ms); }));
    // A closed socket would also make the read return nothing, only sooner. Lasting 500 ms or
    // more, well past the 200 ms idle time, shows that it ended by its own 600 ms patience.
    EXPECT_GE(std::chrono::steady_clock::now() - began, 500ms);
    ASSERT_EQ(closed, std::vector<WebClientId>{opened[0]});
}

TEST_F(WebServerSocket, ClientThatNeverReadsIsClosedWhileTheOthersGetEveryBroadcast)
{
    WebLimits limits;
    // 65536 bytes hold the payload of eight broadcasts of 8192 bytes.
    limits.socketQueueBytes = 64 * 1024;
    startServer(limits);
    // The slow client asks for a small kernel buffer so that the server's queue fills soon.
    auto slow = std::make_unique<SocketClient>(port, "http://127.0.0.1:" + std::to_string(port), 4096);
    ASSERT_FALSE(program.runWhile([&] { return slow->handshake(); }));
    ASSERT_TRUE(program.runUntil([&] { return opened.size() == 1; }));
    auto reader = openSocket();

    // Written by the reading thread and compared on this one, hence atomic.
    std::atomic<int> heard{0};
    auto listening = std::async(std::launch::async, [&] {
        while (auto text = reader->read()) {
            if (*text == "end")
                return true;
            // The letter follows the count, 'a' for message 0, 'z' for 25 and 'a' again for 26, so
            // a lost or swapped neighbour shows as a wrong letter.
            if (*text != std::string(8192, static_cast<char>('a' + heard % 26)))
                return false;
            ++heard;
        }
        return false;
    });
    int sent = 0;
    // Each broadcast waits for the reader, so only the slow client's queue grows.
    while (closed.empty() && sent < 4000) {
        server->broadcast(std::string(8192, static_cast<char>('a' + sent % 26)));
        ++sent;
        // Also ends when a socket is closed, because the reader may not have caught up with this
        // broadcast at that moment; the wait after the loop covers that.
        ASSERT_TRUE(program.runUntil([&] { return heard == sent || !closed.empty(); }));
    }
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed.front(), opened[0]);
    EXPECT_TRUE(program.runUntil([&] { return heard == sent; }));
    server->broadcast("end");
    // False would mean a wrong text or a socket that ended before the last message.
    EXPECT_TRUE(listening.get());
    EXPECT_EQ(heard, sent);
}

}  // namespace
