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
    std::string answer;
    char chunk[4096];
    for (;;) {
        int status = 0;
        bool closes = false;
        size_t length = LoadClient::answerLength(answer, status, closes);
        if (length == std::string_view::npos) {
            error = "an answer that cannot be read";
            return false;
        }
        if (length > 0) {
            if (!closes) return true;
            error = "the server closes keep-alive connections";
            return false;
        }
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            error = n == 0 ? "the server closed the connection"
                           : std::string("recv: ") + std::strerror(errno);
            return false;
        }
        answer.append(chunk, static_cast<size_t>(n));
    }
}

void IdleConnections::close() {
    for (int fd : fds_)
        ::close(fd);
    fds_.clear();
}

}  // namespace bench
