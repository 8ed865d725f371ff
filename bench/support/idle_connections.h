// Keep-alive connections held open and silent, to see what waiting clients cost a server. Each
// sends one request first and reads its answer, so every one is a connection the server has
// served and gone back to waiting on, as a game's is between two requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/load_client.h"

namespace bench {

class IdleConnections {
public:
    IdleConnections() = default;
    ~IdleConnections() { close(); }
    IdleConnections(const IdleConnections&) = delete;
    IdleConnections& operator=(const IdleConnections&) = delete;

    // Opens `count` more connections; false with a one-line reason at the first that fails
    // (the ones opened so far stay open).
    bool open(const std::string& host, uint16_t port, size_t count, const LoadRequest& request,
              std::string& error);
    size_t size() const { return fds_.size(); }
    void close();

private:
    bool serveOnce(int fd, const std::string& request, std::string& error);

    std::vector<int> fds_;
};

}  // namespace bench
