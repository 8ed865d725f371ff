/*
 * Takes TCP connections and runs the threads that serve them, all on one io_context. listen()
 * binds the port and posts the first accept; from then on accept() and onAccept() call each other,
 * and each accepted socket goes to an HttpConnection with a strand of its own. Connections are
 * served only while run() or start() lends threads to the context. stop() clears the shared
 * running flag, closes connections and listener, and drops the work guard so that io.run()
 * returns.
 */
#include "server/http_server.h"

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "server/file_limit.h"
#include "server/http_connection.h"

namespace tonkerel::server {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// When accept fails for want of descriptors, retrying at once would spin.
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(100);

// ENFILE, the system-wide file limit, is compared by number because Asio's no_descriptors covers
// only the per-process limit, EMFILE.
bool outOfResources(const boost::system::error_code& ec) {
    return ec == net::error::no_descriptors || ec == net::error::no_buffer_space ||
           ec == net::error::no_memory || ec.value() == ENFILE;
}

std::optional<net::ip::address> parseHost(const std::string& host) {
    if (host == "localhost") return net::ip::address_v4::loopback();
    boost::system::error_code ec;
    auto address = net::ip::make_address(host, ec);
    if (ec) return std::nullopt;
    return address;
}

}  // namespace

struct HttpServer::Impl {
    // First member, so it is destroyed last: sockets and timers must go before their context.
    net::io_context io;
    std::shared_ptr<HttpConnection::Shared> shared;
    // Must stay declared before the acceptor and the retry timer, which are constructed from it.
    net::strand<net::io_context::executor_type> acceptStrand;
    tcp::acceptor acceptor;
    net::steady_timer acceptRetry;
    // Keeps io.run() from returning while nothing is pending, for instance when threads start
    // before listen().
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    std::atomic<uint16_t> boundPort{0};
    std::atomic<bool> stopped{false};
    std::mutex threadsMutex;
    std::vector<std::thread> threads;

    // The options are read here for the context's concurrency hint and moved only in the body;
    // moving them earlier would leave the hint to a moved-from object.
    Impl(HttpServerOptions options, HttpHandler handler)
        : io(std::max(options.threads, 1)),
          shared(std::make_shared<HttpConnection::Shared>()),
          acceptStrand(net::make_strand(io)),
          acceptor(acceptStrand),
          acceptRetry(acceptStrand),
          work(net::make_work_guard(io)) {
        shared->options = std::move(options);
        shared->handler = std::move(handler);
    }

    int threadCount() const { return std::max(shared->options.threads, 1); }

    bool listen(std::string& error);
    void accept();
    void onAccept(const boost::system::error_code& ec, HttpConnection::Strand strand,
                  HttpConnection::Socket socket);
    void serve();
    void spawn(std::vector<std::thread>& into, int count);
    void stop();
    void joinThreads();
};

// Failing to raise the file limit, or a limit below the cap, only logs a warning; address and
// socket errors make it return false.
bool HttpServer::Impl::listen(std::string& error) {
    const auto& options = shared->options;
    std::string limitError;
    if (!FileLimit::raiseToHardLimit(limitError)) engine::Log::warning("http: " + limitError);
    size_t limit = FileLimit::current();
    // A negative cap is raised to 0 before the cast, since -1 as size_t would be the largest value
    // and always warn.
    if (limit < static_cast<size_t>(std::max(options.maxConnections, 0)))
        engine::Log::warning("http: the open-file limit " + std::to_string(limit) +
                             " is below the connection cap " +
                             std::to_string(options.maxConnections));

    std::string where = options.host + ":" + std::to_string(options.port);
    auto fail = [&](const std::string& reason) {
        error = "cannot listen on " + where + ": " + reason;
        engine::Log::error("http: " + error);
        return false;
    };
    // Returns before anything is touched, so the listener already open keeps working.
    if (acceptor.is_open()) return fail("already listening");
    auto address = parseHost(options.host);
    if (!address) return fail("not an IP address nor localhost");

    tcp::endpoint endpoint(*address, options.port);
    boost::system::error_code ec;
    acceptor.open(endpoint.protocol(), ec);
    // Each step runs only if the one before succeeded, so ec still holds the first failure when it
    // is reported. The address option must be set before bind to have an effect on it.
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(tcp::socket::max_listen_connections, ec);
    if (!ec) boundPort = acceptor.local_endpoint(ec).port();
    if (ec) {
        // Closing makes is_open() false again, so listen() can be retried after a failure such as
        // a port in use.
        boost::system::error_code ignored;
        acceptor.close(ignored);
        return fail(ec.message());
    }
    engine::Log::info("http: listening on " + options.host + ":" +
                      std::to_string(boundPort.load()));
    net::post(acceptStrand, [this] { accept(); });
    return true;
}

void HttpServer::Impl::accept() {
    if (!acceptor.is_open()) return;
    // Each connection gets its own strand: its reads, writes, timer and answers never overlap.
    auto strand = net::make_strand(io);
    // The strand given here becomes the executor of the new socket, while the completion itself
    // runs on acceptStrand, the acceptor's executor. That keeps the acceptor and the retry timer
    // on one strand.
    acceptor.async_accept(
        strand, [this, strand](const boost::system::error_code& ec, HttpConnection::Socket socket) {
            onAccept(ec, strand, std::move(socket));
        });
}

void HttpServer::Impl::onAccept(const boost::system::error_code& ec, HttpConnection::Strand strand,
                                HttpConnection::Socket socket) {
    // The second test catches an accept that had already succeeded when stop() closed the
    // listener; the socket is dropped and the chain ends.
    if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
    if (ec) {
        engine::Log::warning("http: accept failed: " + ec.message());
        // Other errors concern a single connection, such as one aborted by its peer, so accepting
        // goes on without a pause.
        if (!outOfResources(ec)) return accept();
        acceptRetry.expires_after(kAcceptRetryDelay);
        // stop() cancels this wait, which arrives as an error and ends the chain; if the timer had
        // already fired, accept() still finds the acceptor closed.
        acceptRetry.async_wait([this](const boost::system::error_code& waitError) {
            if (!waitError) accept();
        });
        return;
    }
    // An exception leaving this function would skip the accept() at the end, and the server would
    // take no more connections.
    try {
        auto connection =
            std::make_shared<HttpConnection>(shared, std::move(strand), std::move(socket));
        connection->start();  // refused when full: dropping it closes the socket at once
    } catch (const std::exception& e) {
        engine::Log::error(std::string("http: cannot take a connection: ") + e.what());
    }
    accept();
}

// Asio allows run() to be called again after a handler throws, without restart(). A normal return
// means the work has run out, which ends the loop.
void HttpServer::Impl::serve() {
    // Connections guard their own steps; this only keeps a stray exception from ending a thread.
    for (;;) {
        try {
            io.run();
            return;
        } catch (const std::exception& e) {
            engine::Log::error(std::string("http: a server thread caught: ") + e.what());
        } catch (...) {
            engine::Log::error("http: a server thread caught an unknown error");
        }
    }
}

void HttpServer::Impl::spawn(std::vector<std::thread>& into, int count) {
    try {
        for (int i = 0; i < count; ++i)
            into.emplace_back([this] { serve(); });
    } catch (const std::exception& e) {
        // Serving goes on with the threads that did start.
        engine::Log::error(std::string("http: cannot start a server thread: ") + e.what());
    }
}

// The exchange lets one caller do the shutdown, while later callers go straight to joining. The
// running flag falls before closeAll(), so a connection accepted in between is refused instead of
// being missed by the sweep. The listener is closed by a post because it belongs to acceptStrand.
void HttpServer::Impl::stop() {
    if (!stopped.exchange(true)) {
        {
            std::lock_guard lock(shared->mutex);
            shared->running = false;
        }
        HttpConnection::closeAll(*shared);
        net::post(acceptStrand, [this] {
            boost::system::error_code ignored;
            acceptor.close(ignored);
            acceptRetry.cancel();
        });
        // With the listener and every connection closed, the threads run out of work and end.
        work.reset();
    }
    joinThreads();
}

// The threads are swapped out under the lock and joined without it. Two callers therefore never
// join the same thread, and a handler calling stop() meanwhile is not blocked on the mutex by the
// one waiting for its thread to end.
void HttpServer::Impl::joinThreads() {
    std::vector<std::thread> joining;
    {
        std::lock_guard lock(threadsMutex);
        joining.swap(threads);
    }
    for (auto& thread : joining) {
        // stop() called from a handler cannot join its own thread; that thread ends by itself.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
}

HttpServer::HttpServer(HttpServerOptions options, HttpHandler handler)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(handler))) {}

HttpServer::~HttpServer() {
    stop();
}

bool HttpServer::listen(std::string& error) {
    return impl_->listen(error);
}

uint16_t HttpServer::port() const {
    return impl_->boundPort;
}

// The calling thread counts as one of the servers: with threads = 4 it starts three helpers and
// serves as the fourth. The helpers are joined here, not by stop(), which only makes them run out
// of work.
void HttpServer::run() {
    if (impl_->stopped) return;
    std::vector<std::thread> helpers;
    impl_->spawn(helpers, impl_->threadCount() - 1);
    impl_->serve();
    for (auto& helper : helpers)
        helper.join();
}

// A second call does nothing while the first call's threads are still held.
void HttpServer::start() {
    if (impl_->stopped) return;
    std::lock_guard lock(impl_->threadsMutex);
    if (impl_->threads.empty()) impl_->spawn(impl_->threads, impl_->threadCount());
}

void HttpServer::stop() {
    impl_->stop();
}

size_t HttpServer::openConnections() const {
    std::lock_guard lock(impl_->shared->mutex);
    return impl_->shared->open.size();
}

}  // namespace tonkerel::server
