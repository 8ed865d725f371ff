// `tonkerel-server serve` as a process of its own, for the tests that kill it or run two of it:
// started on a free port (read from the line it prints once it serves), stopped with SIGTERM
// or killed with SIGKILL, and always gone when this object is.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The built program, found from the tests' environment.
    static std::string program();

    // Runs `tonkerel-server serve ARGS... --listen 127.0.0.1:PORT` (port 0 picks one) and waits
    // until it serves; false when it exits or stays silent for 20 s.
    bool start(const std::vector<std::string>& args, uint16_t port = 0);
    void kill(int signal);
    // Waits for the process to end; its exit status, or -1.
    int wait();
    uint16_t port() const { return port_; }
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    uint16_t port_ = 0;
};

}  // namespace testsupport
