// The player's own requests: the cross-promotion views and clicks, the player's fields, the
// display name and the push service's id. Each answer is the operation's "result". Depends on
// ServiceClient, RequestBuilder and AnswerCheck.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/request_builder.h"

namespace tonkerel {

class ServiceClient;

class PlayerRequests {
public:
    using ResultCallback = std::function<void(bool result)>;

    static constexpr int kTimeoutMs = 30000;
    // The service takes at most this many ad log entries in one request.
    static constexpr std::size_t kMaxAdLogs = 100;

    explicit PlayerRequests(ServiceClient& client) : client_(client) {}

    // "log_ads" with entries {"id", "type"}.
    void RQLogListAds(const RequestBuilder::Body& entries, ResultCallback onDone);
    // "update_player_data" with the caller's fields.
    void RQUpdatePlayerData(const RequestBuilder::Body& fields, ResultCallback onDone);
    void RQChangeUserName(const std::string& name, ResultCallback onDone);
    // "one_signal_player_id"; `onDone` hears the operation's result, nothing after a failure.
    void sendPushPlayerId(const std::string& pushUserId, ResultCallback onDone = {});

private:
    // `errorLine` empty: the errors themselves are logged.
    void sendForResult(const RequestBuilder::Body& body, int timeoutMs, std::string errorLine,
                       std::string what, ResultCallback onDone);

    ServiceClient& client_;
};

}  // namespace tonkerel
