// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A WebServer on a free loopback port whose handlers note what reaches the program, with
// the test thread as the program's thread.
#include "ProgramThread.h"
#include "WebServer.h"
#include "WebTestClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <utility>
#include <vector>

class WebServerFixture : public ::testing::Test {
protected:
    void startServer(WebLimits limits = {})
    {
        server.emplace(handlers(), program.queue(), limits);
        const auto why = server->start("127.0.0.1", 0);
        ASSERT_FALSE(why) << *why;
        port = server->port();
    }

    WebHandlers handlers()
    {
        WebHandlers h;
        h.respond = [this](const WebRequest& request) {
            EXPECT_EQ(std::this_thread::get_id(), programThread);
            requests.push_back(request);
            return answer;
        };
        h.acceptSocket = [this](const WebRequest& request) {
            EXPECT_EQ(std::this_thread::get_id(), programThread);
            upgrades.push_back(request);
            return letIn;
        };
        h.socketOpened = [this](WebClientId client) { opened.push_back(client); };
        h.socketMessage = [this](WebClientId client, const std::string& text) { messages.emplace_back(client, text); };
        h.socketClosed = [this](WebClientId client) { closed.push_back(client); };
        return h;
    }

    bool connectionsReach(std::size_t n)
    {
        return program.runUntil([&] { return server->connectionCount() == n; });
    }

    ProgramThread program;
    const std::thread::id programThread = std::this_thread::get_id();
    WebResponse answer{200, "text/plain; charset=utf-8", "hello", {}};
    bool letIn = true;
    std::vector<WebRequest> requests;
    std::vector<WebRequest> upgrades;
    std::vector<WebClientId> opened;
    std::vector<std::pair<WebClientId, std::string>> messages;
    std::vector<WebClientId> closed;
    // After the program thread: the server goes first, so nothing calls into a gone test.
    std::optional<WebServer> server;
    int port = 0;
};
