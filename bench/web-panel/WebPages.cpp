// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPages.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Runs a set of WebSocket client pages on one background thread. Page state is touched only there
// once the thread runs: calls from outside are posted to the context, so the pages need no locks
// of their own. Each page resolves, connects and shakes hands, then reads without end while a
// queue feeds its writes. The first failure is kept under a lock for other threads to read.
struct WebPages::Io {
    asio::io_context context{1};
    // Keeps run() from returning while no operation is pending, for instance after every page is
    // lost; a later send() would otherwise never be carried out.
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(context);
};

// One connection. Every pending operation holds a shared_ptr to the page, so it outlives its
// handlers; it must therefore be made with make_shared before start() is called.
struct WebPages::Page : std::enable_shared_from_this<Page> {
    Page(WebPages& owner, int number, asio::io_context& context)
        : owner(owner), number(number), resolver(context), socket(context)
    {
    }

    WebPages& owner;
    int number;
    tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> socket;
    beast::flat_buffer buffer;
    std::deque<std::string> outgoing;  // the front one is being written
    bool open = false;
    bool closing = false;

    void start()
    {
        resolver.async_resolve(owner.host_, std::to_string(owner.port_),
                               [self = shared_from_this()](beast::error_code error, tcp::resolver::results_type found) {
                                   // Checked before the error: a handler may already be queued
                                   // with success when close() runs, and a cancelled one must not
                                   // count as a lost page.
                                   if (self->closing)
                                       return;
                                   if (error)
                                       return self->lose("resolve: " + error.message());
                                   self->connect(found);
                               });
    }

    void connect(const tcp::resolver::results_type& found)
    {
        beast::get_lowest_layer(socket).async_connect(
            found, [self = shared_from_this()](beast::error_code error, const tcp::endpoint&) {
                if (self->closing)
                    return;
                if (error)
                    return self->lose("connect: " + error.message());
                self->handshake();
            });
    }

    void handshake()
    {
        const std::string host = owner.host_ + ":" + std::to_string(owner.port_);
        // Has to be set before the handshake, which builds the request. The Origin names the
        // server's own host and port, as for a page it served itself.
        socket.set_option(websocket::stream_base::decorator(
            [host](websocket::request_type& request) { request.set(beast::http::field::origin, "http://" + host); }));
        socket.async_handshake(host, "/socket", [self = shared_from_this()](beast::error_code error) {
            if (self->closing)
                return;
            if (error)
                return self->lose("handshake: " + error.message());
            self->open = true;
            ++self->owner.open_;
            self->read();
            // Texts queued before the connection was open have waited in outgoing, since queue()
            // starts no write until then.
            if (!self->outgoing.empty())
                self->write();
        });
    }

    void read()
    {
        socket.async_read(buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
            // Taken first, so that the time spent in the callback does not show in the arrival
            // time.
            const auto at = Clock::now();
            if (error)
                return self->lose(self->closing ? std::string() : "read: " + error.message());
            ++self->owner.messages_;
            const auto data = self->buffer.cdata();
            // Called on the background thread. The view points into the buffer and ends with the
            // consume below, so a callback that keeps the text must copy it.
            if (self->owner.onMessage_)
                self->owner.onMessage_(self->number,
                                       std::string_view(static_cast<const char*>(data.data()), data.size()), at);
            // Without this the next message would be appended to this one.
            self->buffer.consume(self->buffer.size());
            self->read();
        });
    }

    void queue(std::string text)
    {
        outgoing.push_back(std::move(text));
        // A stream takes one write at a time. A size of 1 after the push means none is running;
        // with 2 or more, the completion of the running write takes the next.
        if (open && outgoing.size() == 1)
            write();
    }

    void write()
    {
        socket.text(true);
        // The buffer only refers to the string, so it stays at the front until the write
        // completes. Pushing to the back of a deque does not move it.
        socket.async_write(asio::buffer(outgoing.front()),
                           [self = shared_from_this()](beast::error_code error, std::size_t) {
                               if (error)
                                   return self->lose(self->closing ? std::string() : "write: " + error.message());
                               self->outgoing.pop_front();
                               if (!self->outgoing.empty())
                                   self->write();
                           });
    }

    // Drops the socket without a WebSocket closing handshake. Pending operations then end with an
    // error, and closing, set first, marks that as intended.
    void close()
    {
        closing = true;
        resolver.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(socket).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(socket).socket().close(ignored);
    }

    // A broken connection can fail both the read and the write. The first call sets closing, so
    // the page is counted lost and reported once; open_ goes down only if the handshake had raised
    // it.
    void lose(const std::string& why)
    {
        if (open) {
            open = false;
            --owner.open_;
        }
        if (closing)
            return;
        closing = true;
        ++owner.lost_;
        owner.fail("page " + std::to_string(number + 1) + ": " + (why.empty() ? "closed" : why));
    }
};

WebPages::WebPages(std::string host, int port, int count, OnMessage onMessage)
    : host_(std::move(host)), port_(port), onMessage_(std::move(onMessage)), io_(std::make_unique<Io>())
{
    for (int i = 0; i < count; ++i)
        pages_.push_back(std::make_shared<Page>(*this, i, io_->context));
    // Posted before the thread exists; the starts run once run() begins, by which time pages_ is
    // complete.
    for (auto& page : pages_)
        asio::post(io_->context, [page] { page->start(); });
    thread_ = std::thread([this] { io_->context.run(); });
}

WebPages::~WebPages()
{
    // Closing goes through the context because the pages belong to its thread. With the guard
    // gone, run() returns after the last aborted handler, and join() then ensures no callback is
    // still running.
    asio::post(io_->context, [this] {
        for (auto& page : pages_)
            page->close();
        io_->work.reset();
    });
    thread_.join();
    // The streams go before the io_context they were made on.
    pages_.clear();
    io_.reset();
}

std::string WebPages::failure() const
{
    std::lock_guard<std::mutex> hold(failureLock_);
    return failure_;
}

void WebPages::fail(const std::string& why)
{
    std::lock_guard<std::mutex> hold(failureLock_);
    // Keeps the first reason; later ones are often only its consequences.
    if (failure_.empty())
        failure_ = why;
}

void WebPages::send(int page, std::string text)
{
    // at() runs in the caller, so a bad page number throws there and not on the background thread.
    // Text for a page already lost or closing is dropped silently.
    asio::post(io_->context, [target = pages_.at(static_cast<std::size_t>(page)), text = std::move(text)]() mutable {
        if (!target->closing)
            target->queue(std::move(text));
    });
}
