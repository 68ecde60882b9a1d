// SPDX-License-Identifier: GPL-3.0-or-later
// Plain HTTP through the web server: requests answered on the program's thread, and the
// limits a client meets.
#include "WebServerFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace webtest;
using namespace std::chrono_literals;

namespace {

// Sends HTTP requests to a live server on a loopback port and checks both the answers and what
// reached the program's handlers. Where a handler must answer, the client waits inside
// program.runWhile() on another thread while the test thread runs the queued handler calls;
// waiting on the test thread itself would block the answer. Refusals are read directly, which
// shows that the server gives them without the program. The fixture's requests list tells the two
// apart: a refused request never appears in it.
class WebServerHttp : public WebServerFixture {};

TEST_F(WebServerHttp, RequestIsAnsweredOnTheProgramThreadWithItsStatusTypeHeadersAndBody)
{
    answer = {201, "text/html; charset=utf-8", "<p>made</p>", {{"Cache-Control", "no-store"}, {"Location", "/x"}}};
    startServer();
    HttpClient client(port);
    const auto response = program.runWhile([&] {
        // The 11 is Beast's way of writing HTTP/1.1.
        http::request<http::string_body> request(http::verb::post, "/login?next=1", 11);
        request.set(http::field::host, "127.0.0.1:8080");
        request.set(http::field::origin, "http://127.0.0.1:8080");
        request.set(http::field::cookie, "vqr30-session=ab");
        request.set(http::field::content_type, "application/x-www-form-urlencoded");
        request.body() = "password=x";
        client.send(std::move(request));
        return client.read();
    });

    ASSERT_TRUE(response);
    EXPECT_EQ(response->result_int(), 201u);
    EXPECT_EQ((*response)[http::field::content_type], "text/html; charset=utf-8");
    EXPECT_EQ((*response)[http::field::cache_control], "no-store");
    EXPECT_EQ((*response)[http::field::location], "/x");
    // The handler's answer has no such header; the server adds it by itself.
    EXPECT_EQ((*response)["X-Content-Type-Options"], "nosniff");
    EXPECT_EQ(response->body(), "<p>made</p>");

    ASSERT_EQ(requests.size(), 1u);
    const WebRequest& seen = requests.front();
    EXPECT_EQ(seen.method, "POST");
    // The target arrives with its query still attached, and the Host and Origin below keep the
    // port 8080 the client wrote, whatever port the server really listens on.
    EXPECT_EQ(seen.target, "/login?next=1");
    EXPECT_EQ(seen.host, "127.0.0.1:8080");
    EXPECT_EQ(seen.origin, "http://127.0.0.1:8080");
    EXPECT_EQ(seen.cookie, "vqr30-session=ab");
    EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.body, "password=x");
    // The peer is the bare address, without the client's port.
    EXPECT_EQ(seen.peer, "127.0.0.1");
}

TEST_F(WebServerHttp, KeptAliveConnectionServesTwoRequests)
{
    startServer();
    HttpClient client(port);
    const auto [first, second] = program.runWhile([&] {
        auto a = client.get("/");
        auto b = client.get("/panel.js");
        return std::pair(a, b);
    });
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->body(), "hello");
    EXPECT_EQ(second->body(), "hello");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/panel.js");
    // A count of one shows that the second request did not need a new connection.
    EXPECT_EQ(server->connectionCount(), 1u);
}

TEST_F(WebServerHttp, RequestsSentTogetherAreAnsweredInTurnAndCloseEndsTheConnection)
{
    startServer();
    HttpClient client(port);
    // Both requests go out in one write, before any answer is read, so the server must keep the
    // second until the first is answered. HTTP/1.1 keeps a connection open by default; the
    // Connection header on /b ends it.
    client.sendRaw("GET /a HTTP/1.1\r\nHost: a\r\n\r\nGET /b HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    const auto [first, second] = program.runWhile([&] {
        auto a = client.read();
        auto b = client.read();
        return std::pair(a, b);
    });
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->keep_alive());
    EXPECT_FALSE(second->keep_alive());
    EXPECT_TRUE(client.closedByServer());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/a");
    EXPECT_EQ(requests[1].target, "/b");
}

TEST_F(WebServerHttp, AnswerToAHeadCarriesTheLengthButNotTheBody)
{
    startServer();
    HttpClient client(port);
    client.sendRaw("HEAD / HTTP/1.1\r\nHost: a\r\n\r\n");
    // The announced length of 5 is that of "hello", which is not sent; a reader expecting a body
    // would wait for it in vain, hence the extra argument.
    const auto head = program.runWhile([&] { return client.read(kPatience, true); });
    ASSERT_TRUE(head);
    EXPECT_EQ((*head)[http::field::content_length], "5");
    EXPECT_EQ(head->body(), "");
    // Nothing of a body is left on the line to be taken for the next answer.
    const auto next = program.runWhile([&] { return client.get("/"); });
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body(), "hello");
}

TEST_F(WebServerHttp, OneConnectionOverTheBoundIsClosedWhileTheOthersAreServed)
{
    startServer();
    std::vector<std::unique_ptr<HttpClient>> clients;
    for (int i = 0; i < 32; ++i)
        clients.push_back(std::make_unique<HttpClient>(port));
    // A connect can succeed before the server has taken the connection, so the test waits for the
    // full count before it tries one more.
    ASSERT_TRUE(connectionsReach(32));

    HttpClient extra(port);
    EXPECT_TRUE(extra.closedByServer());
    EXPECT_EQ(server->connectionCount(), 32u);

    const int served = program.runWhile([&] {
        int n = 0;
        for (auto& client : clients)
            n += client->get("/") ? 1 : 0;
        return n;
    });
    EXPECT_EQ(served, 32);

    // A place given back is taken again.
    clients.pop_back();
    // The server learns of the closed client a little later; connecting before the count drops to
    // 31 could still meet the bound.
    ASSERT_TRUE(connectionsReach(31));
    HttpClient next(port);
    EXPECT_TRUE(program.runWhile([&] { return next.get("/").has_value(); }));
}

TEST_F(WebServerHttp, BodyOverTheBoundIsRefusedAtOnceUnreadWhileAnotherClientIsServed)
{
    startServer();
    HttpClient large(port);
    // The head announces 10 MiB but just nine bytes of body follow, so the 413 must come from the
    // announced length and not from counting what arrives.
    large.sendRaw("POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10485760\r\n\r\npassword=");
    const auto refusal = large.read();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->result_int(), 413u);
    EXPECT_EQ((*refusal)["X-Content-Type-Options"], "nosniff");

    HttpClient other(port);
    EXPECT_TRUE(program.runWhile([&] { return other.get("/").has_value(); }));
    EXPECT_TRUE(large.closedByServer());
    // The one request seen is the other client's GET; the refused POST was not handed on.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().method, "GET");
}

struct RefusedRequest {
    const char* name;
    // A std::string, since the oversized head is put together at run time.
    std::string bytes;
    unsigned status;
};

class WebServerRefusal : public WebServerFixture, public ::testing::WithParamInterface<RefusedRequest> {};

TEST_P(WebServerRefusal, IsAnsweredByTheServerAloneAndTheConnectionEnds)
{
    startServer();
    HttpClient client(port);
    client.sendRaw(GetParam().bytes);
    const auto response = client.read();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->result_int(), GetParam().status);
    EXPECT_TRUE(client.closedByServer());
    // Runs whatever the server may have queued; without this a request wrongly passed on would
    // still sit in the queue and the empty list would prove nothing.
    program.runQueued();
    EXPECT_TRUE(requests.empty());
}

// Each case is decided before a whole body could be read: the padding of 8200 bytes alone exceeds
// 8192, and the chunked request stops after its first chunk size, so a server waiting for the rest
// would not answer.
INSTANTIATE_TEST_SUITE_P(
    Limits, WebServerRefusal,
    ::testing::Values(
        RefusedRequest{"HeadOver8kB", "GET / HTTP/1.1\r\nHost: a\r\nX-Pad: " + std::string(8200, 'a') + "\r\n\r\n",
                       431},
        // A page always sends its body's length.
        RefusedRequest{"ChunkedBody", "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n", 411},
        RefusedRequest{"NotHttp", "HELLO THERE\r\n\r\n", 400},
        RefusedRequest{"BadContentLength", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: x\r\n\r\n", 400}),
    [](const auto& info) { return std::string(info.param.name); });

struct SilentClient {
    const char* name;
    std::string bytes;  // what the client sends before it falls silent
    // Chooses which limit the test shortens: true for headerReadTimeout, false for keepAliveIdle.
    // The other keeps its default.
    bool shortHeaderTimeout;
};

class WebServerTimeout : public WebServerFixture, public ::testing::WithParamInterface<SilentClient> {};

TEST_P(WebServerTimeout, ClosesTheConnectionAfterItsTime)
{
    // The conditional below yields the chosen member itself, so the 200 ms are assigned straight
    // into limits.
    WebLimits limits;
    (GetParam().shortHeaderTimeout ? limits.headerReadTimeout : limits.keepAliveIdle) = 200ms;
    startServer(limits);
    HttpClient client(port);
    client.sendRaw(GetParam().bytes);
    const auto began = std::chrono::steady_clock::now();
    // The idle case needs its GET answered before its wait begins, so the queued calls have to run
    // while the client watches for the close.
    const bool ended = program.runWhile([&] { return client.closedByServer(); });
    EXPECT_TRUE(ended);
    // The lower bound rules out a connection closed at once. It is 150 and not 200 ms because the
    // server's timer may start before the clock here, which is read after the send.
    EXPECT_GE(std::chrono::steady_clock::now() - began, 150ms);
}

// The first two cases end on the header limit; the third sends a complete request and ends on the
// idle limit after its answer.
INSTANTIATE_TEST_SUITE_P(Limits, WebServerTimeout,
                         ::testing::Values(SilentClient{"HeadThatNeverEnds", "GET / HTTP/1.1\r\nHost: a\r\n", true},
                                           SilentClient{"NoRequestAtAll", "", true},
                                           SilentClient{"IdleAfterAnAnswer", "GET / HTTP/1.1\r\nHost: a\r\n\r\n",
                                                        false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
