// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the web server's reading of what a client sends, over Beast's test
// stream, with the parser, limits and translations the server itself uses.
//
// Input: one header byte, then the client's bytes.
//   header   bit 0: the bytes are HTTP requests (0) or WebSocket frames after an accepted
//            upgrade (1); bits 1-4: how many bytes each read takes at most (1 to 16, or
//            all at once when 0)
// Checked: nothing crashes, a request is taken only within the head and body bounds and
// every refusal has an answer the server can write; each request taken gets an answer
// that a client reads back as sent, with nosniff; no WebSocket message over its bound is
// ever delivered.
#include "WebRequestParsing.h"
#include "WebSocketLimits.h"

#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using boost::system::error_code;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "web_request_fuzz: %s\n", what);
        std::abort();
    }
}

// What a client reads from the server's side of the pair: one whole response.
web::HttpResponse readBack(beast::test::stream& client, bool headOnly)
{
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    parser.skip(headOnly);
    error_code ec;
    http::read(client, buffer, parser, ec);
    check(!ec, "an answer the client cannot read");
    check(buffer.size() == 0, "bytes after the answer");
    return parser.release();
}

void requests(boost::asio::io_context& io, beast::test::stream& server, beast::test::stream& client,
              const WebLimits& limits)
{
    beast::flat_buffer buffer;
    for (;;) {
        web::RequestParser parser;
        web::applyLimits(parser, limits);
        error_code ec;
        http::read_header(server, buffer, parser, ec);
        std::optional<int> refusal = ec ? web::refusalStatus(ec) : web::headRefusal(parser);
        if (!ec && !refusal) {
            http::read(server, buffer, parser, ec);
            if (ec)
                refusal = web::refusalStatus(ec);
        }
        if (refusal) {
            check(*refusal == 400 || *refusal == 411 || *refusal == 413 || *refusal == 431,
                  "a refusal of an unknown kind");
            http::write(client, web::refusalResponse(*refusal, 11), ec);
            check(!ec, "a refusal that cannot be written");
            return;
        }
        if (ec)
            return;
        const web::HttpRequest request = parser.release();
        check(request.body().size() <= limits.requestBodyBytes, "a body over the bound taken");
        const WebRequest seen = web::webRequestFrom(request, "127.0.0.1");
        check(seen.body == request.body(), "the body changed on the way");
        (void)websocket::is_upgrade(request);

        WebResponse answer;
        answer.contentType = "text/plain; charset=utf-8";
        answer.body = seen.target + "\n" + seen.body;
        answer.headers = {{"Cache-Control", "no-store"}};
        const web::AnswerForm form = web::answerFormFor(request);
        client.clear();
        http::write(server, web::httpResponseFrom(answer, form), ec);
        check(!ec, "an answer that cannot be written");
        beast::test::stream reader(io);
        reader.append(client.str());
        reader.close_remote();
        const auto back = readBack(reader, form.headOnly);
        check(back.result_int() == 200, "the status changed on the way");
        check(back.body() == (form.headOnly ? std::string() : answer.body), "the body changed on the way");
        check(back[http::field::content_length] == std::to_string(answer.body.size()),
              "a length that is not the body's");
        check(back["X-Content-Type-Options"] == "nosniff", "an answer without nosniff");
        if (!form.keepAlive)
            return;
    }
}

void frames(websocket::stream<beast::test::stream>& ws, const WebLimits& limits)
{
    web::HttpRequest upgrade(http::verb::get, "/socket", 11);
    upgrade.set(http::field::host, "127.0.0.1:8080");
    upgrade.set(http::field::upgrade, "websocket");
    upgrade.set(http::field::connection, "Upgrade");
    upgrade.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
    upgrade.set(http::field::sec_websocket_version, "13");
    web::applySocketLimits(ws, limits);
    error_code ec;
    ws.accept(upgrade, ec);
    check(!ec, "the upgrade was refused");
    for (;;) {
        beast::flat_buffer message;
        ws.read(message, ec);
        if (ec)
            return;
        check(message.size() <= limits.socketMessageBytes, "a message over the bound delivered");
        if (ws.got_text()) {
            ws.text(true);
            ws.write(message.data(), ec);
            if (ec)
                return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t header = data[0];
    const beast::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t readSize = (header >> 1) & 15;

    WebLimits limits;
    boost::asio::io_context io;
    beast::test::stream client(io);
    if (header & 1) {
        websocket::stream<beast::test::stream> ws(io);
        ws.next_layer().connect(client);
        ws.next_layer().append(input);
        ws.next_layer().close_remote();
        if (readSize)
            ws.next_layer().read_size(readSize);
        frames(ws, limits);
    } else {
        beast::test::stream server(io);
        server.connect(client);
        server.append(input);
        server.close_remote();
        if (readSize)
            server.read_size(readSize);
        requests(io, server, client, limits);
    }
    return 0;
}
