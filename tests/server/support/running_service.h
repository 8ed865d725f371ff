// A service for a test, in this process: a fresh data folder with the shipped settings, on
// SQLite with the ranks in memory or on a fresh PostgreSQL database with Redis (from the test
// services the fixture started), listening on a free loopback port.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "server/server_runtime.h"
#include "tests/server/support/service_client.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

enum class ServiceBackend { Sqlite, PostgresRedis };

std::string backendName(ServiceBackend backend);

class RunningService {
public:
    explicit RunningService(ServiceBackend backend, const std::string& settingsJson = "");
    ~RunningService();

    // False (with the reason in a gtest failure) when it did not start.
    bool ok() const { return ok_; }
    uint16_t port() const { return runtime_->port(); }
    tonkerel::server::ServerRuntime& runtime() { return *runtime_; }
    tonkerel::server::Store& store() { return runtime_->store(); }
    const tonkerel::server::ServerOptions& options() const { return options_; }
    // A client signing with the first key of the settings, on this service's clock.
    ServiceClient client();
    // Moves the service's clock (and its clients') by this many seconds.
    void advance(int64_t seconds) { offset_ += seconds; }
    int64_t now() const;

    // Stops and opens the service again on the same store.
    bool restart();

private:
    bool start();

    TempDir dir_;
    tonkerel::server::ServerOptions options_;
    std::unique_ptr<tonkerel::server::ServerRuntime> runtime_;
    std::atomic<int64_t> offset_{0};
    bool ok_ = false;
};

}  // namespace testsupport
