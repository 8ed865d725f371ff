#include "tests/server/support/running_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "protocol/request_signature.h"
#include "tests/server/support/test_services.h"

namespace testsupport {

std::string backendName(ServiceBackend backend) {
    return backend == ServiceBackend::Sqlite ? "Sqlite" : "PostgresRedis";
}

RunningService::RunningService(ServiceBackend backend, const std::string& settingsJson) {
    if (!settingsJson.empty()) {
        std::ofstream(dir_ / "settings.json") << settingsJson;
    } else {
        // The settings a new server starts from: the shipped defaults.
        std::filesystem::copy_file(
            std::filesystem::path(TONKEREL_SOURCE_CONTENT_DIR).parent_path() /
                "server/default_settings.json",
            dir_ / "settings.json");
    }
    options_.dataDir = dir_.path().string();
    options_.port = 0;
    options_.workerThreads = 2;
    options_.clock = [this] { return now(); };
    if (backend == ServiceBackend::PostgresRedis) {
        options_.dbUrl = TestServices::freshPostgresDatabase();
        options_.ranksUrl = TestServices::redisUrl();
        options_.ranksPrefix = 't' + tonkerel::protocol::RequestSignature::newNonce() + ':';
        if (options_.dbUrl.empty() || options_.ranksUrl.empty()) return;
    }
    ok_ = start();
}

RunningService::~RunningService() {
    if (runtime_) runtime_->stop();
}

int64_t RunningService::now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() +
           offset_.load();
}

bool RunningService::start() {
    runtime_ = std::make_unique<tonkerel::server::ServerRuntime>();
    std::string error;
    if (!runtime_->open(options_, error)) {
        ADD_FAILURE() << "the service did not start: " << error;
        return false;
    }
    runtime_->start();
    return true;
}

bool RunningService::restart() {
    const uint16_t port = runtime_->port();
    runtime_->stop();
    runtime_.reset();
    options_.port = port;
    ok_ = start();
    return ok_;
}

ServiceClient RunningService::client() {
    const auto& key = runtime_->settings().apiKeys.front();
    ServiceClient client(port(), key.key, key.secret);
    client.clock = [this] { return now(); };
    return client;
}

}  // namespace testsupport
