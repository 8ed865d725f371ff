// The HTTP/1.1 layer: event-driven on Asio with Boost.Beast, so one thread holds thousands of
// idle keep-alive connections. It reads each request whole (refusing a body over the limit
// with 413 before reading it), hands it to the service's handler and writes the answer, which
// the handler may give later from another thread. TCP_NODELAY is set on every connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "server/http_types.h"

namespace tonkerel::server {

struct HttpServerOptions {
    std::string host = "127.0.0.1";
    uint16_t port = 8640;  // 0: the system picks one (see HttpServer::port)
    int threads = 2;
    size_t bodyLimit = 1024 * 1024;
    size_t headerLimit = 16 * 1024;
    int idleTimeoutSeconds = 300;  // a keep-alive connection with no request for this long closes
    int maxConnections = 20000;
};

class HttpServer {
public:
    // The handler runs on the server's threads, for several connections at once, so it must be
    // thread-safe and quick: slow work goes elsewhere and answers through the responder later.
    HttpServer(HttpServerOptions options, HttpHandler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts listening; false with a one-line reason when it cannot.
    bool listen(std::string& error);
    // The bound port (useful with port 0).
    uint16_t port() const;
    // Serves on the option's number of threads until stop(); returns after they end.
    void run();
    // Serves from background threads and returns at once.
    void start();
    // Thread-safe; run() returns, start()'s threads are joined by the destructor or here.
    void stop();
    size_t openConnections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tonkerel::server
