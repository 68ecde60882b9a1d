// SPDX-License-Identifier: GPL-3.0-or-later
// Starting and stopping the web server: the words for a place it cannot listen on, and a
// stop that neither waits on its clients nor leaves a late answer anywhere to go.
#include "WebServerFixture.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace webtest;
using namespace std::chrono_literals;

namespace {

// Runs servers on loopback ports and checks what start() reports and what stop() leaves behind.
// Requests and socket events reach the handlers through the program's queue, which the test runs
// itself, so a request can be held between its arrival and its answer. The checks then compare
// both ends: the fixture's records of requests, opened and closed sockets, and what each client
// sees on its own connection.
class WebServerRun : public WebServerFixture {};

TEST_F(WebServerRun, PortInUseIsSaidSoAndAStoppedServerFreesItsPort)
{
    startServer();
    WebServer second(handlers(), program.queue());
    EXPECT_EQ(second.start("127.0.0.1", port), "port " + std::to_string(port) + " is already in use");
    EXPECT_FALSE(second.isListening());
    // A failed start leaves no port behind, and the same object is started again below.
    EXPECT_EQ(second.port(), 0);

    // Even with a connection that was served: the port is free again at once.
    HttpClient client(port);
    ASSERT_TRUE(program.runWhile([&] { return client.get("/").has_value(); }));
    server->stop();
    EXPECT_FALSE(server->isListening());
    // The client still holds its end here, and a connection the server closed first can linger in
    // TCP, so listening again must not depend on either.
    EXPECT_EQ(second.start("127.0.0.1", port), std::nullopt);
    EXPECT_EQ(second.port(), port);
}

struct UnusablePlace {
    const char* name;
    std::string address;
    int port;
    std::string why;
};

class WebServerPlace : public WebServerFixture, public ::testing::WithParamInterface<UnusablePlace> {};

TEST_P(WebServerPlace, IsRefusedWithItsReason)
{
    WebServer refused(handlers(), program.queue());
    EXPECT_EQ(refused.start(GetParam().address, GetParam().port), GetParam().why);
    EXPECT_FALSE(refused.isListening());
}

INSTANTIATE_TEST_SUITE_P(
    Start, WebServerPlace,
    ::testing::Values(UnusablePlace{"NoAddress", "nonsense", 8080, "\"nonsense\" is not an IP address"},
                      UnusablePlace{"Empty", "", 8080, "\"\" is not an IP address"},
                      UnusablePlace{"NotOurs", "192.0.2.1", 8080, "192.0.2.1 is not an address of this computer"},
                      UnusablePlace{"PortTooLarge", "127.0.0.1", 65536, "65536 is not a port number (0 to 65535)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebServerRun, StopWithClientsAndARequestInFlightIsPromptAndCallsNothingLater)
{
    startServer();
    HttpClient idle(port);
    auto socket = std::make_unique<SocketClient>(port, "http://127.0.0.1:" + std::to_string(port));
    ASSERT_FALSE(program.runWhile([&] { return socket->handshake(); }));
    ASSERT_TRUE(program.runUntil([&] { return opened.size() == 1; }));
    HttpClient waiting(port);
    waiting.sendRaw("GET / HTTP/1.1\r\nHost: a\r\n\r\n");
    // The request is now queued but not run, which is the state that stop() has to cope with.
    ASSERT_TRUE(program.waitUntilQueued(1));

    const auto began = std::chrono::steady_clock::now();
    server->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - began, 1s);
    EXPECT_FALSE(server->isListening());
    EXPECT_EQ(server->connectionCount(), 0u);
    // Runs what was queued before the stop: the held request must find its server stopped and
    // reach no handler.
    program.runQueued();
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(closed.empty());
    EXPECT_TRUE(idle.closedByServer());
    EXPECT_TRUE(waiting.closedByServer());
    EXPECT_FALSE(socket->read());
}

TEST_F(WebServerRun, AnswerToAClientThatLeftIsDroppedAndOthersAreServed)
{
    startServer();
    {
        HttpClient gone(port);
        gone.sendRaw("GET / HTTP/1.1\r\nHost: a\r\n\r\n");
        ASSERT_TRUE(program.waitUntilQueued(1));
    }
    EXPECT_TRUE(connectionsReach(0));
    // The request was already queued when its client left, so the handler still sees it; only the
    // answer has nowhere to go.
    EXPECT_EQ(requests.size(), 1u);
    HttpClient next(port);
    EXPECT_TRUE(program.runWhile([&] { return next.get("/").has_value(); }));
}

}  // namespace
