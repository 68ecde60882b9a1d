// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebRequestParsing.h"

namespace web {

namespace {

// Translates between Beast's HTTP messages and the program's WebRequest and WebResponse. Limits go
// on the parser before it reads; a refused head or failed read can become a status for
// refusalResponse, while an accepted request is copied out. The answer's version, keep-alive and
// HEAD flag come from the request through AnswerForm.
std::string field(const HttpRequest& request, http::field name)
{
    const auto found = request.find(name);
    return found == request.end() ? std::string() : std::string(found->value());
}

}  // namespace

void applyLimits(RequestParser& parser, const WebLimits& limits)
{
    parser.header_limit(static_cast<std::uint32_t>(limits.requestHeadBytes));
    parser.body_limit(limits.requestBodyBytes);
}

std::optional<int> headRefusal(const RequestParser& parser)
{
    // A chunked body names no length up front, hence Length Required.
    if (parser.chunked())
        return 411;
    return std::nullopt;
}

std::optional<int> refusalStatus(const boost::system::error_code& failure)
{
    if (failure == http::error::body_limit)
        return 413;
    if (failure == http::error::header_limit)
        return 431;
    // Beast's parse errors are all of its own category; the rest is the socket's.
    if (failure.category() == http::make_error_code(http::error::bad_method).category()
        && failure != http::error::end_of_stream && failure != http::error::partial_message)
        return 400;
    // A socket error or a closed stream, even mid-message, yields no status to answer with.
    return std::nullopt;
}

WebRequest webRequestFrom(const HttpRequest& request, const std::string& peer)
{
    WebRequest out;
    out.method = std::string(request.method_string());
    out.target = std::string(request.target());
    out.host = field(request, http::field::host);
    out.origin = field(request, http::field::origin);
    out.cookie = field(request, http::field::cookie);
    out.contentType = field(request, http::field::content_type);
    out.body = request.body();
    out.peer = peer;
    return out;
}

AnswerForm answerFormFor(const HttpRequest& request)
{
    return {request.version(), request.keep_alive(), request.method() == http::verb::head};
}

HttpResponse httpResponseFrom(const WebResponse& response, const AnswerForm& form)
{
    HttpResponse out;
    out.version(form.version);
    out.result(static_cast<unsigned>(response.status));
    if (!response.contentType.empty())
        out.set(http::field::content_type, response.contentType);
    // insert keeps repeated names, so two Set-Cookie headers both go out; set would leave only the
    // last.
    for (const auto& [name, value] : response.headers)
        out.insert(name, value);
    out.set("X-Content-Type-Options", "nosniff");
    out.body() = response.body;
    out.keep_alive(form.keepAlive);
    // Content-Length is taken from the body here, so clearing comes after: HEAD for a 5-byte page
    // still reports 5.
    out.prepare_payload();
    if (form.headOnly)
        out.body().clear();
    return out;
}

HttpResponse refusalResponse(int status, unsigned version)
{
    WebResponse refusal;
    refusal.status = status;
    refusal.contentType = "text/plain; charset=utf-8";
    refusal.body = std::string(http::obsolete_reason(static_cast<http::status>(status))) + "\n";
    // Keep-alive is false because a refused request's body may still lie unread on the connection.
    return httpResponseFrom(refusal, {version, false, false});
}

}  // namespace web
