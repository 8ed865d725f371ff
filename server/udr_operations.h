// The "UDR" event: its "data" object carries exactly one operation flag (a key of the table
// below set to true) and that operation's arguments. Each operation answers the script data
// the game reads: {"data": {"result": true, ...}}.
#pragma once

#include <nlohmann/json.hpp>

#include "server/http_types.h"
#include "server/service_context.h"

namespace tonkerel::server {

class UdrOperations {
public:
    static constexpr int64_t kMaxScore = 1'000'000'000;
    static constexpr size_t kMaxAdLogs = 100;

    explicit UdrOperations(ServiceContext& context);

    void handle(const nlohmann::json& data, int64_t accountId, HttpResponder respond);

private:
    HttpResponse newSongs(const nlohmann::json& data);
    HttpResponse songData(const nlohmann::json& data);
    void highScore(const nlohmann::json& data, int64_t accountId, HttpResponder respond);
    HttpResponse logAds(const nlohmann::json& data, int64_t accountId);
    HttpResponse pushPlayerId(const nlohmann::json& data, int64_t accountId);
    HttpResponse updatePlayerData(const nlohmann::json& data, int64_t accountId);
    HttpResponse changeUserName(const nlohmann::json& data, int64_t accountId);

    ServiceContext& context_;
};

}  // namespace tonkerel::server
