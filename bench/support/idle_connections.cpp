#include "bench/support/idle_connections.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bench/support/client_socket.h"

namespace bench {

namespace {

constexpr int kTimeoutSeconds = 5;

}  // namespace

bool IdleConnections::open(const std::string& host, uint16_t port, size_t count,
                           const LoadRequest& request, std::string& error) {
    std::string bytes;
    LoadClient::format(request, host, bytes);
    fds_.reserve(fds_.size() + count);
    for (size_t i = 0; i < count; ++i) {
        int fd = ClientSocket::open(host, port, error);
        if (fd < 0) return false;
        ClientSocket::setTimeout(fd, kTimeoutSeconds);
        fds_.push_back(fd);
        if (!serveOnce(fd, bytes, error)) return false;
    }
    return true;
}

bool IdleConnections::serveOnce(int fd, const std::string& request, std::string& error) {
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        error = std::string("send: ") + std::strerror(errno);
        return false;
    }
    int status = 0;
    bool closes = false;
    if (!LoadClient::readAnswer(fd, status, closes, error)) return false;
    if (!closes) return true;
    error = "the server closes keep-alive connections";
    return false;
}

void IdleConnections::close() {
    for (int fd : fds_)
        ::close(fd);
    fds_.clear();
}

}  // namespace bench
