#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>

namespace testsupport {
namespace {

// Tests open dozens of connections at once; a small pool would serve them in turns.
constexpr size_t kWorkerThreads = 64;
// Workers wait this long for another request on an idle connection; short, so a stop is quick.
constexpr time_t kKeepAliveSeconds = 1;
constexpr auto kStartTimeout = std::chrono::seconds(5);

}  // namespace

LoopbackServer::LoopbackServer() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    server_.set_keep_alive_timeout(kKeepAliveSeconds);
    // Answers go out as headers then body; with Nagle on, the body waits ~40 ms for an ACK.
    server_.set_tcp_nodelay(true);
    int listening = -1;
    server_.set_socket_options([&listening](socket_t socket) { listening = socket; });
    port_ = server_.bind_to_any_port("127.0.0.1");
    server_.set_socket_options([](socket_t) {});
    if (port_ < 0) {
        ADD_FAILURE() << "LoopbackServer: could not bind a port on 127.0.0.1";
        return;
    }
    // This cpp-httplib listens with a backlog of 5: a burst of connections past that loses
    // its SYNs and waits a second to retry. Listening again only widens the queue.
    ::listen(listening, SOMAXCONN);
}

LoopbackServer::LoopbackServer(const std::function<void(httplib::Server&)>& routes)
    : LoopbackServer() {
    routes(server_);
    start();
}

LoopbackServer::~LoopbackServer() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
}

void LoopbackServer::get(const std::string& pattern, httplib::Server::Handler handler) {
    EXPECT_FALSE(thread_.joinable()) << "routes must be added before start()";
    server_.Get(pattern, std::move(handler));
}

void LoopbackServer::post(const std::string& pattern, httplib::Server::Handler handler) {
    EXPECT_FALSE(thread_.joinable()) << "routes must be added before start()";
    server_.Post(pattern, std::move(handler));
}

void LoopbackServer::start() {
    if (port_ < 0 || thread_.joinable()) return;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only works on a running server, so do not hand it out before it runs.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!server_.is_running()) ADD_FAILURE() << "LoopbackServer: server did not start";
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace testsupport
