// Custom and challenge events: the event code must be one the catalogue defines and its
// attributes of their types. "UDR" goes to its operations, "LBC", "TLB" and "GLL" are answered
// here, and every other event is stored for the operator and answered {"result": true}.
#pragma once

#include <nlohmann/json.hpp>

#include "server/http_types.h"
#include "server/leaderboard_requests.h"
#include "server/service_context.h"
#include "server/udr_operations.h"

namespace tonkerel::server {

class EventRequests {
public:
    EventRequests(ServiceContext& context, LeaderboardRequests& leaderboards);

    void handle(const nlohmann::json& body, bool challenge, int64_t accountId,
                const std::string& baseUrl, HttpResponder respond);

private:
    HttpResponse leaderboardByType(const nlohmann::json& body, int64_t accountId);
    HttpResponse trophies(const nlohmann::json& body, int64_t accountId);
    HttpResponse levelList(const nlohmann::json& body, const std::string& baseUrl);
    HttpResponse stored(const std::string& code, const nlohmann::json& body, int64_t accountId);

    ServiceContext& context_;
    LeaderboardRequests& leaderboards_;
    UdrOperations udr_;
};

}  // namespace tonkerel::server
