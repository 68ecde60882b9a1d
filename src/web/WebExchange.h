// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What passes between the web server's thread and the program: a request as the server
// read it, the answer the program gives, and the calls the server makes into the program.
// The server owns sockets and parsing; the program owns every decision (what a page is,
// who is logged in, which WebSocket is let in), and each of its calls runs on the
// program's own thread.
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct WebRequest {
    std::string method;       // "GET", "POST", ...
    std::string target;       // as sent: "/", "/login", "/assets/panel.png?x=1"
    std::string host;         // the Host header, empty when none
    std::string origin;       // the Origin header, empty when none
    std::string cookie;       // the Cookie header as sent, empty when none
    std::string contentType;  // the Content-Type header, empty when none
    std::string body;         // the whole body; the server refuses a larger one itself
    std::string peer;         // the client's address, "127.0.0.1"
};

struct WebResponse {
    int status = 200;
    std::string contentType;  // "text/html; charset=utf-8"
    std::string body;
    // Further headers: Set-Cookie, Location, Cache-Control, ...
    std::vector<std::pair<std::string, std::string>> headers;
};

// A WebSocket client while it is open; never reused within a run.
using WebClientId = long long;

// The answer to one request, given when the program has it: on the program's thread, at
// most once (a second call does nothing). For a connection that is gone by then, or a
// server that was stopped, it does nothing.
using WebReply = std::function<void(WebResponse response)>;

struct WebHandlers {
    // Every plain HTTP request.
    std::function<WebResponse(const WebRequest& request)> respond;
    // Takes the plain HTTP requests in place of respond when set: the program answers
    // through reply, at once or once some work off its thread is done. The connection
    // reads nothing more until then.
    std::function<void(const WebRequest& request, WebReply reply)> respondLater;
    // An upgrade to a WebSocket: let in when this is true (the Origin and the session are
    // the program's to check); a refused upgrade is answered 403.
    std::function<bool(const WebRequest& request)> acceptSocket;
    // A WebSocket was let in: the place to send it the whole state.
    std::function<void(WebClientId client)> socketOpened;
    // One text message from an open WebSocket.
    std::function<void(WebClientId client, const std::string& text)> socketMessage;
    std::function<void(WebClientId client)> socketClosed;
};

// Runs a call on the program's thread, later (the Qt side queues it on the event loop).
using ToProgramThread = std::function<void(std::function<void()> call)>;
