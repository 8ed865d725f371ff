#include "server/server_runtime.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "protocol/wire.h"
#include "server/open_ranks.h"

namespace tonkerel::server {

namespace {
int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

ServerRuntime::ServerRuntime() = default;

ServerRuntime::~ServerRuntime() {
    stop();
}

bool ServerRuntime::open(const ServerOptions& options, std::string& error) {
    if (!ServerSettings::load(options.dataDir, settings_, error)) return false;
    store_ = openStore(options.dbUrl, options.dataDir, error);
    if (!store_) return false;
    ranks_ = openRankIndex(options.ranksUrl, options.ranksPrefix, *store_, error);
    if (!ranks_) return false;
    ephemeral_ = openEphemeralState(options.ranksUrl, options.ranksPrefix, error);
    if (!ephemeral_) return false;
    sessions_ = std::make_unique<SessionTokens>(*store_, int64_t(settings_.sessionDays) * 86400);
    scores_ = std::make_unique<ScoreWriter>(*store_, *ranks_);
    workers_ = std::make_unique<WorkerPool>(options.workerThreads);
    context_.reset(new ServiceContext{*store_, *ranks_, *ephemeral_, settings_, *sessions_,
                                      *scores_, *workers_,
                                      options.clock ? options.clock : unixNow});
    service_ = std::make_unique<GameService>(*context_);

    HttpServerOptions http;
    http.host = options.host;
    http.port = options.port;
    http.threads = options.httpThreads;
    // Uploads may be larger than a request; the service holds requests to their own limit.
    http.bodyLimit = std::max(protocol::kMaxBodyBytes, settings_.uploadLimitBytes);
    http_ =
        std::make_unique<HttpServer>(http, [this](HttpRequest&& request, HttpResponder respond) {
            service_->handle(std::move(request), std::move(respond));
        });
    return http_->listen(error);
}

void ServerRuntime::start() {
    http_->start();
}

void ServerRuntime::run() {
    http_->run();
}

void ServerRuntime::stop() {
    // The held push polls are answered, then the HTTP layer stops, so no new work arrives;
    // then what is queued is answered.
    if (service_) service_->stop();
    if (http_) http_->stop();
    if (workers_) workers_->stop();
    if (scores_) scores_->stop();
}

uint16_t ServerRuntime::port() const {
    return http_ ? http_->port() : 0;
}

}  // namespace tonkerel::server
