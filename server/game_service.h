// The service behind the HTTP layer: routes each request by its path, checks its signature and
// session, and hands it to the handler of its request type. Every refusal is a 4xx answer with
// a one-line reason; nothing of a refused request is stored.
#pragma once

#include <string>
#include <variant>

#include "server/account_requests.h"
#include "server/event_requests.h"
#include "server/http_types.h"
#include "server/leaderboard_page.h"
#include "server/leaderboard_requests.h"
#include "server/push_channels.h"
#include "server/request_guard.h"
#include "server/service_context.h"
#include "server/upload_requests.h"

namespace tonkerel::server {

class GameService {
public:
    explicit GameService(ServiceContext& context);

    void handle(HttpRequest&& request, HttpResponder respond);
    // Answers the held push polls; call before the HTTP layer and the workers stop.
    void stop() { push_.stop(); }

private:
    void handleRequest(HttpRequest&& request, HttpResponder respond);
    void handleUpload(HttpRequest&& request, HttpResponder respond);
    void handleGet(const HttpRequest& request, HttpResponder respond);
    void pollPush(const nlohmann::json& body, int64_t accountId, HttpResponder respond);
    // The account of the request's session, or the refusal.
    std::variant<int64_t, ApiError> sessionOf(const HttpRequest& request);
    std::string baseUrlOf(const HttpRequest& request) const;

    ServiceContext& context_;
    RequestGuard guard_;
    AccountRequests accounts_;
    LeaderboardRequests leaderboards_;
    EventRequests events_;
    UploadRequests uploads_;
    LeaderboardPage page_;
    PushChannels push_;
};

}  // namespace tonkerel::server
