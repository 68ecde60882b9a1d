// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebServer.h"

#include "WebListenOptions.h"
#include "WebRequestParsing.h"
#include "WebSocketLimits.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <deque>
#include <thread>
#include <unordered_map>
#include <utility>

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using boost::system::error_code;

class SocketSession;

// What the io thread shares. Every handler runs on the one io thread, so the members
// without an atomic are touched there only. The counters and the registry are declared
// before the io_context: the sessions it still holds are destroyed with it and give their
// slot back on the way.
struct Core {
    Core(ToProgramThread toProgram, WebLimits limits, std::weak_ptr<const WebHandlers> handlers)
        : toProgram(std::move(toProgram)), limits(limits), handlers(std::move(handlers))
    {
    }

    // Runs call with the handlers on the program's thread, unless the server was stopped
    // by then. The call must reach the io side only through weak pointers to its sessions.
    void toProgramThread(std::function<void(const WebHandlers&)> call) const
    {
        toProgram([handlers = handlers, call = std::move(call)] {
            if (const auto live = handlers.lock())
                call(*live);
        });
    }

    const ToProgramThread toProgram;
    const WebLimits limits;
    const std::weak_ptr<const WebHandlers> handlers;
    std::atomic<std::size_t> connections{0};
    WebClientId lastClient = 0;
    std::unordered_map<WebClientId, std::weak_ptr<SocketSession>> sockets;
    net::io_context io{1};
    tcp::acceptor acceptor{io};
    net::steady_timer acceptRetry{io};
    // Sessions whose request or message is with the program: nothing of theirs is pending
    // on the socket meanwhile, so this keeps them until the answer is back. Declared after
    // the io_context, so that a stop drops them while their sockets' context still stands.
    std::unordered_map<const void*, std::shared_ptr<void>> withProgram;
};

// One counted connection; the count drops when the connection's last owner goes.
class ConnectionSlot {
public:
    explicit ConnectionSlot(std::atomic<std::size_t>& count) : count_(&count) { ++*count_; }
    ConnectionSlot(ConnectionSlot&& other) noexcept : count_(std::exchange(other.count_, nullptr)) {}
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;
    ~ConnectionSlot()
    {
        if (count_)
            --*count_;
    }

private:
    std::atomic<std::size_t>* count_;
};

// Runs work on a session's strand from any thread, if the session still exists.
template <typename Session, typename Work> void postTo(const std::weak_ptr<Session>& weak, Work work)
{
    if (auto session = weak.lock()) {
        auto executor = session->executor();
        net::post(executor, [session = std::move(session), work = std::move(work)]() mutable { work(*session); });
    }
}

std::string peerOf(const tcp::socket& socket)
{
    error_code ec;
    auto address = socket.remote_endpoint(ec).address();
    if (ec)
        return {};
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

class SocketSession : public std::enable_shared_from_this<SocketSession> {
public:
    SocketSession(Core& core, beast::tcp_stream stream, ConnectionSlot slot, web::HttpRequest upgrade)
        : core_(core), ws_(std::move(stream)), slot_(std::move(slot)), upgrade_(std::move(upgrade))
    {
    }

    net::any_io_executor executor() { return ws_.get_executor(); }

    void accept()
    {
        // The socket's own timeouts take over from the plain connection's.
        beast::get_lowest_layer(ws_).expires_never();
        web::applySocketLimits(ws_, core_.limits);
        ws_.async_accept(upgrade_, [self = shared_from_this()](error_code ec) { self->onAccepted(ec); });
    }

    void queue(std::shared_ptr<const std::string> text)
    {
        if (finished_)
            return;
        if (queuedBytes_ + text->size() > core_.limits.socketQueueBytes) {
            finish();
            return;
        }
        queuedBytes_ += text->size();
        outbox_.push_back(std::move(text));
        if (outbox_.size() == 1)
            writeNext();
    }

    void readNext()
    {
        if (finished_)
            return;
        ws_.async_read(inbox_, [self = shared_from_this()](error_code ec, std::size_t) { self->onRead(ec); });
    }

private:
    void onAccepted(error_code ec)
    {
        if (ec)
            return;
        id_ = ++core_.lastClient;
        core_.sockets[id_] = weak_from_this();
        core_.toProgramThread([id = id_](const WebHandlers& handlers) {
            if (handlers.socketOpened)
                handlers.socketOpened(id);
        });
        readNext();
    }

    void onRead(error_code ec)
    {
        if (ec) {
            finish();
            return;
        }
        if (!ws_.got_text()) {
            inbox_.consume(inbox_.size());
            readNext();
            return;
        }
        // The next message is read once the program has taken this one: a client that
        // floods waits in its own socket, not in the program's queue.
        core_.withProgram[this] = shared_from_this();
        core_.toProgramThread([weak = weak_from_this(), id = id_,
                               text = beast::buffers_to_string(inbox_.data())](const WebHandlers& handlers) {
            if (handlers.socketMessage)
                handlers.socketMessage(id, text);
            postTo(weak, [](SocketSession& session) {
                session.core_.withProgram.erase(&session);
                session.readNext();
            });
        });
        inbox_.consume(inbox_.size());
    }

    void writeNext()
    {
        ws_.text(true);
        ws_.async_write(net::buffer(*outbox_.front()),
                        [self = shared_from_this()](error_code ec, std::size_t) { self->onWritten(ec); });
    }

    void onWritten(error_code ec)
    {
        if (ec || finished_) {
            finish();
            return;
        }
        queuedBytes_ -= outbox_.front()->size();
        outbox_.pop_front();
        if (!outbox_.empty())
            writeNext();
    }

    // Closes the connection at once (a client that reads nothing would never take a close
    // frame) and tells the program, once.
    void finish()
    {
        if (finished_)
            return;
        finished_ = true;
        error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
        if (id_ == 0)
            return;
        core_.sockets.erase(id_);
        core_.toProgramThread([id = id_](const WebHandlers& handlers) {
            if (handlers.socketClosed)
                handlers.socketClosed(id);
        });
    }

    Core& core_;
    websocket::stream<beast::tcp_stream> ws_;
    ConnectionSlot slot_;
    web::HttpRequest upgrade_;
    WebClientId id_ = 0;
    beast::flat_buffer inbox_;
    std::deque<std::shared_ptr<const std::string>> outbox_;
    std::size_t queuedBytes_ = 0;
    bool finished_ = false;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(Core& core, tcp::socket socket, ConnectionSlot slot)
        : core_(core), stream_(std::move(socket)), slot_(std::move(slot)), peer_(peerOf(stream_.socket()))
    {
    }

    net::any_io_executor executor() { return stream_.get_executor(); }

    void start() { readHead(); }

    void write(web::HttpResponse response)
    {
        response_ = std::move(response);
        stream_.expires_after(core_.limits.keepAliveIdle);
        http::async_write(stream_, response_,
                          [self = shared_from_this()](error_code ec, std::size_t) { self->onWritten(ec); });
    }

    void upgrade()
    {
        auto socket = std::make_shared<SocketSession>(core_, std::move(stream_), std::move(slot_), std::move(request_));
        socket->accept();
    }

private:
    // A kept-alive connection may idle longer than a request may take to arrive: wait for
    // its first byte, then give the head its own time.
    void awaitNextRequest()
    {
        if (buffer_.size() > 0) {
            readHead();
            return;
        }
        stream_.expires_after(core_.limits.keepAliveIdle);
        stream_.async_read_some(buffer_.prepare(core_.limits.requestHeadBytes),
                                [self = shared_from_this()](error_code ec, std::size_t n) {
                                    if (ec)
                                        return;
                                    self->buffer_.commit(n);
                                    self->readHead();
                                });
    }

    void readHead()
    {
        parser_.emplace();
        web::applyLimits(*parser_, core_.limits);
        stream_.expires_after(core_.limits.headerReadTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](error_code ec, std::size_t) { self->onHead(ec); });
    }

    void onHead(error_code ec)
    {
        if (ec) {
            refuse(ec);
            return;
        }
        if (const auto status = web::headRefusal(*parser_)) {
            write(web::refusalResponse(*status, parser_->get().version()));
            return;
        }
        stream_.expires_after(core_.limits.headerReadTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](error_code ec, std::size_t) { self->onRequest(ec); });
    }

    void onRequest(error_code ec)
    {
        if (ec) {
            refuse(ec);
            return;
        }
        stream_.expires_never();
        request_ = parser_->release();
        parser_.reset();
        const bool upgrade = websocket::is_upgrade(request_);
        const web::AnswerForm form = web::answerFormFor(request_);
        core_.withProgram[this] = shared_from_this();
        core_.toProgramThread([weak = weak_from_this(), request = web::webRequestFrom(request_, peer_), upgrade,
                               form](const WebHandlers& handlers) {
            if (upgrade) {
                const bool accepted = handlers.acceptSocket && handlers.acceptSocket(request);
                postTo(weak, [accepted, version = form.version](HttpSession& session) {
                    session.core_.withProgram.erase(&session);
                    if (accepted)
                        session.upgrade();
                    else
                        session.write(web::refusalResponse(403, version));
                });
                return;
            }
            WebResponse response;
            response.status = 404;
            if (handlers.respond)
                response = handlers.respond(request);
            postTo(weak, [answer = web::httpResponseFrom(response, form)](HttpSession& session) mutable {
                session.core_.withProgram.erase(&session);
                session.write(std::move(answer));
            });
        });
    }

    // A request the server turns down itself is answered when the failure has an answer,
    // and the connection ends either way; the rest of a body too large is never read.
    void refuse(error_code ec)
    {
        if (const auto status = web::refusalStatus(ec))
            write(web::refusalResponse(*status, 11));
    }

    void onWritten(error_code ec)
    {
        if (ec)
            return;
        if (response_.need_eof()) {
            error_code ignored;
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            return;
        }
        response_ = {};
        awaitNextRequest();
    }

    Core& core_;
    beast::tcp_stream stream_;
    ConnectionSlot slot_;
    std::string peer_;
    beast::flat_buffer buffer_;
    std::optional<web::RequestParser> parser_;
    web::HttpRequest request_;
    web::HttpResponse response_;
};

void acceptNext(Core& core)
{
    core.acceptor.async_accept(net::make_strand(core.io), [&core](error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !core.acceptor.is_open())
            return;
        if (ec) {
            // Out of descriptors, most likely: try again shortly rather than spin.
            core.acceptRetry.expires_after(std::chrono::milliseconds(100));
            core.acceptRetry.async_wait([&core](error_code waited) {
                if (!waited)
                    acceptNext(core);
            });
            return;
        }
        if (core.connections.load() >= core.limits.connections) {
            error_code ignored;
            socket.close(ignored);
        } else {
            std::make_shared<HttpSession>(core, std::move(socket), ConnectionSlot(core.connections))->start();
        }
        acceptNext(core);
    });
}

std::optional<std::string> listenOn(tcp::acceptor& acceptor, const net::ip::address& address, int port,
                                    const std::string& addressText)
{
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    error_code ec;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) {
        web::allowQuickRebind(acceptor);
        // "::" takes IPv4 clients too, on every system.
        if (address.is_v6() && address.is_unspecified())
            acceptor.set_option(net::ip::v6_only(false), ec);
        ec = {};
        acceptor.bind(endpoint, ec);
    }
    if (!ec)
        acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (!ec)
        return std::nullopt;
    if (ec == net::error::address_in_use)
        return "port " + std::to_string(port) + " is already in use";
    if (ec == boost::system::errc::address_not_available)
        return addressText + " is not an address of this computer";
    if (ec == net::error::access_denied)
        return "port " + std::to_string(port) + " needs rights this user does not have";
    return "cannot listen on " + addressText + " port " + std::to_string(port) + ": " + ec.message();
}

}  // namespace

struct WebServer::Running {
    std::shared_ptr<const WebHandlers> handlers;
    std::unique_ptr<Core> core;
    std::thread thread;
    int port = 0;
};

WebServer::WebServer(WebHandlers handlers, ToProgramThread toProgram, WebLimits limits)
    : handlers_(std::move(handlers)), toProgram_(std::move(toProgram)), limits_(limits)
{
}

WebServer::~WebServer() { stop(); }

std::optional<std::string> WebServer::start(const std::string& address, int port)
{
    stop();
    if (port < 0 || port > 65535)
        return std::to_string(port) + " is not a port number (0 to 65535)";
    error_code ec;
    const bool localhost = address == "localhost";
    const auto ip = localhost ? net::ip::address(net::ip::address_v4::loopback()) : net::ip::make_address(address, ec);
    if (ec)
        return "\"" + address + "\" is not an IP address";

    auto running = std::make_unique<Running>();
    running->handlers = std::make_shared<const WebHandlers>(handlers_);
    running->core = std::make_unique<Core>(toProgram_, limits_, running->handlers);
    if (auto why = listenOn(running->core->acceptor, ip, port, address))
        return why;
    running->port = running->core->acceptor.local_endpoint().port();
    acceptNext(*running->core);
    running->thread = std::thread([&io = running->core->io] { io.run(); });
    running_ = std::move(running);
    return std::nullopt;
}

void WebServer::stop()
{
    if (!running_)
        return;
    // The program's queue may still hold calls for this run: they find no handlers.
    running_->handlers.reset();
    running_->core->io.stop();
    running_->thread.join();
    // Destroying the io_context destroys the sessions its handlers held: every socket closes.
    running_.reset();
}

bool WebServer::isListening() const { return running_ != nullptr; }

int WebServer::port() const { return running_ ? running_->port : 0; }

void WebServer::send(WebClientId client, std::string text)
{
    if (!running_)
        return;
    Core& core = *running_->core;
    net::post(core.io, [&core, client, text = std::make_shared<const std::string>(std::move(text))] {
        const auto found = core.sockets.find(client);
        if (found != core.sockets.end())
            postTo(found->second, [text](SocketSession& session) { session.queue(text); });
    });
}

void WebServer::broadcast(std::string text)
{
    if (!running_)
        return;
    Core& core = *running_->core;
    net::post(core.io, [&core, text = std::make_shared<const std::string>(std::move(text))] {
        for (const auto& [client, socket] : core.sockets)
            postTo(socket, [text](SocketSession& session) { session.queue(text); });
    });
}

std::size_t WebServer::connectionCount() const { return running_ ? running_->core->connections.load() : 0; }
