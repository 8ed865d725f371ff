#include "backend/player_requests.h"

#include "backend/answer_check.h"
#include "backend/service_client.h"
#include "backend/service_response.h"
#include "engine/core/log.h"

namespace tonkerel {

void PlayerRequests::sendForResult(const RequestBuilder::Body& body, int timeoutMs,
                                   std::string errorLine, std::string what, ResultCallback onDone) {
    client_.send(
        body, timeoutMs,
        [errorLine = std::move(errorLine), what = std::move(what),
         onDone = std::move(onDone)](const ServiceResponse& response) {
            if (response.hasErrors) {
                engine::Log::info(errorLine.empty()
                                      ? "Backend: " + what + " failed: " + response.errors.dump()
                                      : errorLine);
                return;
            }
            AnswerCheck check(what);
            const nlohmann::json* data = check.dataObject(response);
            const std::optional<bool> result =
                data ? check.boolean(*data, "result", true) : std::nullopt;
            if (!check.passed()) return;
            if (onDone) onDone(*result);
        });
}

void PlayerRequests::RQLogListAds(const RequestBuilder::Body& entries, ResultCallback onDone) {
    sendForResult(RequestBuilder::logAds(entries), kTimeoutMs, "", "the ad log", std::move(onDone));
}

void PlayerRequests::RQUpdatePlayerData(const RequestBuilder::Body& fields, ResultCallback onDone) {
    sendForResult(RequestBuilder::updatePlayerData(fields), kTimeoutMs,
                  "Error while update player data....", "the player data answer",
                  std::move(onDone));
}

void PlayerRequests::RQChangeUserName(const std::string& name, ResultCallback onDone) {
    sendForResult(RequestBuilder::changeUserName(name), kTimeoutMs,
                  "Error while change user name....", "the user name answer", std::move(onDone));
}

void PlayerRequests::sendPushPlayerId(const std::string& pushUserId, ResultCallback onDone) {
    sendForResult(RequestBuilder::oneSignalPlayerId(pushUserId), kTimeoutMs, "",
                  "the push user id answer", std::move(onDone));
}

}  // namespace tonkerel
