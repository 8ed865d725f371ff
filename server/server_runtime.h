// One running service: the settings, the store, the rank index, the shared state, the
// sessions, the score writer, the worker pool, the request router and the HTTP layer, opened
// in that order and closed in the reverse. `tonkerel-server serve` runs one; the tests run
// several in one process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/ephemeral_state.h"
#include "server/game_service.h"
#include "server/http_server.h"
#include "server/rank_index.h"
#include "server/score_writer.h"
#include "server/server_settings.h"
#include "server/service_context.h"
#include "server/session_tokens.h"
#include "server/store.h"
#include "server/worker_pool.h"

namespace tonkerel::server {

struct ServerOptions {
    std::string dataDir;
    std::string dbUrl;     // empty: the SQLite file in the data folder
    std::string ranksUrl;  // empty: ranks in this process
    std::string host = "127.0.0.1";
    uint16_t port = 8640;
    int httpThreads = 2;
    int workerThreads = 4;
    // Keys in Redis go under this prefix, so several services may share one Redis.
    std::string ranksPrefix = "tonkerel:";
    // Seconds since the epoch; tests move it. Empty: the system clock.
    std::function<int64_t()> clock;
};

class ServerRuntime {
public:
    ServerRuntime();
    ~ServerRuntime();
    ServerRuntime(const ServerRuntime&) = delete;
    ServerRuntime& operator=(const ServerRuntime&) = delete;

    // Opens everything and binds the port; false with a one-line reason.
    bool open(const ServerOptions& options, std::string& error);
    // Serves on background threads (tests) or on this one until stop() (the program).
    void start();
    void run();
    void stop();

    uint16_t port() const;
    const ServerSettings& settings() const { return settings_; }
    Store& store() { return *store_; }
    RankIndex& ranks() { return *ranks_; }

private:
    ServerSettings settings_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<RankIndex> ranks_;
    std::unique_ptr<EphemeralState> ephemeral_;
    std::unique_ptr<SessionTokens> sessions_;
    std::unique_ptr<ScoreWriter> scores_;
    std::unique_ptr<WorkerPool> workers_;
    std::unique_ptr<ServiceContext> context_;
    std::unique_ptr<GameService> service_;
    std::unique_ptr<HttpServer> http_;
};

}  // namespace tonkerel::server
