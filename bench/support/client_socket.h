// A client TCP connection for the benchmarks: a blocking connect to an IPv4 address with
// TCP_NODELAY set, as a raw descriptor the caller then drives itself.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

class ClientSocket {
public:
    // The connected descriptor, or -1 with a one-line reason.
    static int open(const std::string& host, uint16_t port, std::string& error);
    static bool setNonBlocking(int fd);
    // Reads and writes on a blocking descriptor give up after this many seconds.
    static void setTimeout(int fd, int seconds);
};

}  // namespace bench
