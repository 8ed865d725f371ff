// Fuzzes what a request body goes through in the service: the JSON reader with its depth
// limit, the event catalogue's checks, the UDR operations and the leaderboard, upload and
// login requests, on a real SQLite store and the in-memory ranks. Every input is signed and
// carries a live session, so it reaches the handlers; every answer must be 200 or a refusal
// with its one-line reason, and the service must keep answering.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "protocol/request_signature.h"
#include "protocol/wire.h"
#include "server/game_service.h"
#include "server/memory_ephemeral_state.h"
#include "server/memory_rank_index.h"
#include "server/password_hasher.h"

namespace {

using namespace tonkerel::server;

struct Harness {
    std::filesystem::path dir;
    ServerSettings settings;
    std::unique_ptr<Store> store;
    MemoryRankIndex ranks;
    MemoryEphemeralState ephemeral;
    std::unique_ptr<SessionTokens> sessions;
    std::unique_ptr<ScoreWriter> scores;
    std::unique_ptr<WorkerPool> workers;
    std::unique_ptr<ServiceContext> context;
    std::unique_ptr<GameService> service;
    std::string token;

    Harness() {
        engine::Log::setConsoleLevel(engine::LogLevel::Error);
        dir =
            std::filesystem::temp_directory_path() / ("tonkerel-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        settings.apiKeys = {{"fuzzkey00001", "fuzzsecret0000000000000000000000"}};
        std::string error;
        store = openStore("", dir.string(), error);
        if (!store) std::abort();
        sessions = std::make_unique<SessionTokens>(*store, 86400);
        scores = std::make_unique<ScoreWriter>(*store, ranks);
        workers = std::make_unique<WorkerPool>(1);
        context.reset(new ServiceContext{*store, ranks, ephemeral, settings, *sessions, *scores,
                                         *workers, [] { return int64_t(time(nullptr)); }});
        service = std::make_unique<GameService>(*context);
        auto id = store->createAccount("fuzzer", "fuzzer", *PasswordHasher::hash("486"));
        token = *sessions->open(*id, time(nullptr));
    }

    HttpResponse send(const std::string& path, std::string body) {
        HttpRequest request;
        request.method = "POST";
        request.target = path;
        request.remoteAddress = "127.0.0.1";
        const std::string timestamp = std::to_string(time(nullptr));
        const std::string nonce = tonkerel::protocol::RequestSignature::newNonce();
        request.headers = {
            {"x-tonkerel-key", settings.apiKeys[0].key},
            {"x-tonkerel-timestamp", timestamp},
            {"x-tonkerel-nonce", nonce},
            {"x-tonkerel-signature",
             tonkerel::protocol::RequestSignature::sign(settings.apiKeys[0].secret, "POST", path,
                                                        timestamp, nonce, body)},
            {"authorization", "Bearer " + token},
        };
        request.body = std::move(body);
        std::promise<HttpResponse> answered;
        auto future = answered.get_future();
        service->handle(std::move(request),
                        [&](HttpResponse&& response) { answered.set_value(std::move(response)); });
        return future.get();
    }
};

void check(const HttpResponse& response) {
    if (response.status == 200) return;
    if (response.status < 400 || response.status > 599) std::abort();
    auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (!body.is_object() || !body["error"]["message"].is_string()) std::abort();
    if (body["error"]["message"].get<std::string>().find('\n') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    std::string body(reinterpret_cast<const char*>(data), size);
    check(harness.send(std::string(tonkerel::protocol::kPathRequest), body));
    return 0;
}
