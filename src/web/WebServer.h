// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web panel's HTTP and WebSocket server. Sockets, parsing and the limits live on an io
// thread of the server's own; every request, upgrade and message is handed to the program
// through ToProgramThread, the handlers answer there, and the answer goes back to its
// connection. Nothing here waits on the program, and the program never waits on a client.
#include "WebExchange.h"
#include "WebLimits.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class WebServer {
public:
    WebServer(WebHandlers handlers, ToProgramThread toProgram, WebLimits limits = {});
    ~WebServer();  // stops and joins
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Listens on address:port ("127.0.0.1", 8080; port 0 picks a free one) and starts the
    // io thread. An empty optional on success, else why in the user's words
    // ("port 8080 is already in use").
    std::optional<std::string> start(const std::string& address, int port);
    // Closes every connection and joins the thread; no handler is called after it.
    void stop();
    bool isListening() const;
    int port() const;  // the port listened on, 0 when not listening

    // Thread-safe; from the program's thread. Queued per client; a client whose queue
    // outgrows its bound is closed (a slow reader never holds anyone up). A client that
    // is gone is skipped.
    void send(WebClientId client, std::string text);
    void broadcast(std::string text);
    std::size_t connectionCount() const;

private:
    struct Running;

    WebHandlers handlers_;
    ToProgramThread toProgram_;
    WebLimits limits_;
    std::unique_ptr<Running> running_;
};
