// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a request and writing its answer with Beast, as the server does and the fuzz
// target checks: the parser with the limits, what a refused request is answered, and the
// translations between Beast's messages and the program's WebRequest / WebResponse.
#include "WebExchange.h"
#include "WebLimits.h"

#include <boost/beast/http.hpp>

#include <optional>
#include <string>

namespace web {

namespace http = boost::beast::http;

using RequestParser = http::request_parser<http::string_body>;
using HttpRequest = http::request<http::string_body>;
using HttpResponse = http::response<http::string_body>;

// A parser that stops at the limits: a head over its bound fails with header_limit, and a
// Content-Length over the body's bound fails with body_limit as soon as the head is read.
void applyLimits(RequestParser& parser, const WebLimits& limits);

// The status a request whose head was read is refused with before its body is read: 411
// for a chunked body (a page always sends its length; Beast 1.74's chunk parser asserts on
// a last chunk that comes in small pieces), or none.
std::optional<int> headRefusal(const RequestParser& parser);

// The status a request that failed to parse is answered with (413 for a body over the
// bound, 431 for a head over it, 400 for anything malformed), or none when the failure is
// the connection's (closed, timed out), which gets no answer.
std::optional<int> refusalStatus(const boost::system::error_code& failure);

// The program's view of a parsed request; peer is the client's address.
WebRequest webRequestFrom(const HttpRequest& request, const std::string& peer);

// What of a request shapes the framing of its answer.
struct AnswerForm {
    unsigned version = 11;
    bool keepAlive = false;
    bool headOnly = false;  // HEAD: the length of the body, not the body
};
AnswerForm answerFormFor(const HttpRequest& request);

// The answer to write: the program's status, type, headers and body, with nosniff added
// and the connection kept alive when the request asked so.
HttpResponse httpResponseFrom(const WebResponse& response, const AnswerForm& form);

// The server's own answer to a request it refuses (403, 411, 413, 431, 400): a plain-text reason.
HttpResponse refusalResponse(int status, unsigned version);

}  // namespace web
