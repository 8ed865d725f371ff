// An HTTP server for tests: cpp-httplib on 127.0.0.1, on a port the system picks, serving
// from its own thread. Register routes (through server() or the helpers) before start();
// the destructor stops the server and joins its thread.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackServer {
  public:
    // Bound to a free port, not yet serving.
    LoopbackServer();
    // Registers the routes, then starts serving.
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return server_; }
    void get(const std::string& pattern, httplib::Server::Handler handler);
    void post(const std::string& pattern, httplib::Server::Handler handler);

    // Serves from a thread; returns once the server accepts connections.
    void start();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

}  // namespace testsupport
