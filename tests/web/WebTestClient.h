// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Clients of the web server for the tests, on real loopback sockets: a plain HTTP one
// that can also send any bytes, and a WebSocket one. Every wait has a deadline.
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <optional>
#include <string>

namespace webtest {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using boost::system::error_code;
using Response = http::response<http::string_body>;

inline constexpr std::chrono::seconds kPatience{10};

inline tcp::endpoint loopback(int port) { return {net::ip::address_v4::loopback(), static_cast<unsigned short>(port)}; }

class HttpClient {
public:
    // receiveBuffer: a small kernel buffer for a client that means to fall behind.
    explicit HttpClient(int port, std::optional<int> receiveBuffer = std::nullopt)
    {
        auto& socket = stream_.socket();
        socket.open(tcp::v4());
        if (receiveBuffer)
            socket.set_option(net::socket_base::receive_buffer_size(*receiveBuffer));
        socket.connect(loopback(port));
    }

    void sendRaw(const std::string& bytes) { net::write(stream_.socket(), net::buffer(bytes)); }

    void send(http::request<http::string_body> request)
    {
        request.prepare_payload();
        http::write(stream_.socket(), request);
    }

    // The next response, or none when the connection ends or the deadline passes first;
    // headOnly: the answer to a HEAD, which has no body.
    std::optional<Response> read(std::chrono::milliseconds patience = kPatience, bool headOnly = false)
    {
        http::response_parser<http::string_body> parser;
        parser.skip(headOnly);
        error_code failure;
        stream_.expires_after(patience);
        http::async_read(stream_, buffer_, parser, [&](error_code ec, std::size_t) { failure = ec; });
        run();
        if (failure)
            return std::nullopt;
        return parser.release();
    }

    std::optional<Response> get(const std::string& target)
    {
        http::request<http::string_body> request(http::verb::get, target, 11);
        request.set(http::field::host, "127.0.0.1");
        send(std::move(request));
        return read();
    }

    // True when the server ends the connection within patience (end of stream or reset),
    // whatever it sent before.
    bool closedByServer(std::chrono::milliseconds patience = kPatience)
    {
        error_code failure;
        bool ended = false;
        stream_.expires_after(patience);
        std::function<void()> readOn;
        char scratch[4096];
        readOn = [&] {
            stream_.async_read_some(net::buffer(scratch), [&](error_code ec, std::size_t) {
                if (ec) {
                    failure = ec;
                    ended = ec != beast::error::timeout;
                    return;
                }
                readOn();
            });
        };
        readOn();
        run();
        return ended;
    }

    tcp::socket& socket() { return stream_.socket(); }
    beast::tcp_stream& stream() { return stream_; }

private:
    void run()
    {
        io_.restart();
        io_.run();
    }

    net::io_context io_;
    beast::tcp_stream stream_{io_};
    beast::flat_buffer buffer_;
};

class SocketClient {
public:
    // Connects and asks for an upgrade; the handshake's outcome is handshake()'s.
    SocketClient(int port, std::string origin, std::optional<int> receiveBuffer = std::nullopt)
        : origin_(std::move(origin))
    {
        auto& socket = beast::get_lowest_layer(ws_).socket();
        socket.open(tcp::v4());
        if (receiveBuffer)
            socket.set_option(net::socket_base::receive_buffer_size(*receiveBuffer));
        socket.connect(loopback(port));
        port_ = port;
    }

    error_code handshake(const std::string& target = "/socket")
    {
        ws_.set_option(websocket::stream_base::decorator([origin = origin_](websocket::request_type& request) {
            if (!origin.empty())
                request.set(http::field::origin, origin);
        }));
        error_code failure;
        beast::get_lowest_layer(ws_).expires_after(kPatience);
        ws_.async_handshake(hostOf(), target, [&](error_code ec) { failure = ec; });
        run();
        beast::get_lowest_layer(ws_).expires_never();
        return failure;
    }

    void write(const std::string& text)
    {
        ws_.text(true);
        ws_.write(net::buffer(text));
    }

    // The next text message, or none when the socket ends or nothing comes in patience.
    std::optional<std::string> read(std::chrono::milliseconds patience = kPatience)
    {
        beast::flat_buffer buffer;
        error_code failure;
        bool done = false;
        net::steady_timer deadline(io_, patience);
        deadline.async_wait([&](error_code ec) {
            if (!ec && !done)
                beast::get_lowest_layer(ws_).cancel();
        });
        ws_.async_read(buffer, [&](error_code ec, std::size_t) {
            failure = ec;
            done = true;
            deadline.cancel();
        });
        run();
        if (failure)
            return std::nullopt;
        return beast::buffers_to_string(buffer.data());
    }

    void close() { ws_.close(websocket::close_code::normal); }

    std::string hostOf() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    void run()
    {
        io_.restart();
        io_.run();
    }

    net::io_context io_;
    websocket::stream<beast::tcp_stream> ws_{io_};
    std::string origin_;
    int port_ = 0;
};

}  // namespace webtest
