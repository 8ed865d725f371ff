// `tonkerel-server serve` started by a benchmark as a process of its own: pinned to the
// server's cores before it runs, its console output kept in a file, its start-up timed from the
// fork to the first answer of the availability check (polled), its memory and CPU time read
// from /proc while it serves. Stopped with SIGTERM, killed if it is still there when this goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/cpu_list.h"

namespace bench {

class ServiceProcess {
public:
    ServiceProcess() = default;
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // A loopback port nobody listens on now (a later bind may still lose a race for it).
    static uint16_t freePort();

    // Runs `PROGRAM serve ARGS... --listen 127.0.0.1:PORT` on `cores` (any when unset), output
    // appended to `consoleLog`; false with a one-line reason when it cannot be started.
    bool start(const std::string& program, const std::vector<std::string>& args,
               const std::optional<CpuList>& cores, const std::string& consoleLog,
               std::string& error);
    // Seconds from start() to the first 200 of GET /v1/available; nothing (with a reason) when
    // the process ends or `timeoutSeconds` pass first.
    std::optional<double> waitUntilAvailable(double timeoutSeconds, std::string& error);
    // SIGTERM, then SIGKILL after `graceSeconds`; true when it ended by itself with status 0.
    bool stop(double graceSeconds, std::string& error);

    pid_t pid() const { return pid_; }
    uint16_t port() const { return port_; }
    // VmRSS from /proc/PID/status; -1 when it cannot be read.
    long residentKilobytes() const;
    // User plus system time the process has used; -1 when it cannot be read.
    double cpuSeconds() const;
    // The command line start() ran, as a shell would show it (with taskset for the cores).
    const std::string& commandLine() const { return commandLine_; }

private:
    bool answersAvailable() const;
    bool exited(int& status);

    pid_t pid_ = -1;
    uint16_t port_ = 0;
    std::chrono::steady_clock::time_point startedAt_;
    std::string commandLine_;
};

}  // namespace bench
