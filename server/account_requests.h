// Authentication and registration by user name and password. A login opens a session and
// answers the account id, the token and the script data the game reads at login: its player
// data ("player_Data": the player's id, the ban flag, the cross-promotion entries, the song list
// version and the player's own fields) and the remote configuration ("config"). A banned
// player logs in as usual and reads "is_banned": 1. Password work runs on the worker pool.
#pragma once

#include <nlohmann/json.hpp>

#include "server/http_types.h"
#include "server/login_limiter.h"
#include "server/service_context.h"

namespace tonkerel::server {

class AccountRequests {
public:
    static constexpr size_t kMaxUserName = 128;
    static constexpr size_t kMaxPassword = 256;

    explicit AccountRequests(ServiceContext& context);

    void authenticate(const nlohmann::json& body, const HttpRequest& request,
                      const std::string& baseUrl, HttpResponder respond);
    void registerAccount(const nlohmann::json& body, const std::string& baseUrl,
                         HttpResponder respond);

    // The login answer's script data for an account; pictures kept by the service get
    // addresses under baseUrl.
    nlohmann::json loginScriptData(const Account& account, const std::string& baseUrl);

private:
    HttpResponse loggedIn(const Account& account, bool newPlayer, const std::string& baseUrl);

    ServiceContext& context_;
    LoginLimiter limiter_;
};

}  // namespace tonkerel::server
