// One client connection of the HTTP layer: reads a request whole with Beast's parser, hands it
// to the service's handler, writes the answer the handler gives (from any thread, later), and
// then waits for the next request on the same connection. Everything runs on the connection's
// strand. While it waits for a request it holds the socket, one timer, an empty parser and a
// read buffer of at most 2 KB, so thousands of idle keep-alive connections cost little.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/http_server.h"
#include "server/http_types.h"

namespace tonkerel::server {

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;
    // Typed on the strand itself rather than the type-erased executor: no reference counting
    // of a boxed executor on every operation.
    using Socket = boost::asio::ip::tcp::socket::rebind_executor<Strand>::other;
    using Timer = boost::asio::basic_waitable_timer<
        std::chrono::steady_clock, boost::asio::wait_traits<std::chrono::steady_clock>, Strand>;

    // What the connections of one server share. It outlives every connection and every
    // responder, so a late answer never reaches into a server that is gone.
    struct Shared {
        HttpServerOptions options;
        HttpHandler handler;
        std::mutex mutex;  // guards what follows
        // False once the server stops: nothing new is admitted and no answer is posted, so no
        // responder can touch the io_context while it is being torn down.
        bool running = true;
        std::list<HttpConnection*> open;
        bool fullWarned = false;  // the cap is logged once each time it is reached
    };

    HttpConnection(std::shared_ptr<Shared> shared, Strand strand, Socket socket);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // Joins the server's open connections and starts serving; false when the server is full or
    // stopping (the caller drops the connection, which closes its socket).
    bool start();
    // From any thread: closes the connection on its strand.
    void closeSoon();
    // Closes every open connection of a server (from any thread).
    static void closeAll(Shared& shared);

private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;
    using Clock = std::chrono::steady_clock;
    struct Responder;

    void begin();
    void waitForRequest();
    void readHeader();
    void onHeader(boost::beast::error_code ec);
    void readBody();
    void onRequest(boost::beast::error_code ec);
    void onReadError(boost::beast::error_code ec);
    void dispatch();
    HttpRequest takeRequest();
    void answer(uint64_t sequence, HttpResponse&& response);
    void refuse(int status, const std::string& message);
    void write(HttpResponse&& response);
    void formatHead(int status, const HttpResponse& response);
    void onWritten(boost::beast::error_code ec);
    void lingerThenClose();
    void drain();
    void armTimer();
    void onTimer(boost::beast::error_code ec);
    void closeNow();
    template <class Step>
    void guarded(Step&& step);
    static void deliver(const std::shared_ptr<Shared>& shared,
                        const std::weak_ptr<HttpConnection>& connection, uint64_t sequence,
                        HttpResponse&& response);

    std::shared_ptr<Shared> shared_;
    const Strand strand_;
    Socket socket_;
    Timer timer_;
    boost::beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    std::string remoteAddress_;
    std::string head_;
    std::string body_;
    std::list<HttpConnection*>::iterator entry_;
    Clock::time_point deadline_;
    uint64_t sequence_ = 0;  // the request the handler holds, so a stale answer is dropped
    bool registered_ = false;
    bool busy_ = false;  // the handler has the request; its time does not count as idle
    bool keepAlive_ = true;
    bool headRequest_ = false;
    bool timerArmed_ = false;
    bool closed_ = false;
};

}  // namespace tonkerel::server
