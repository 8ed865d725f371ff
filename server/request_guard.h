// The first check of every signed request: it names a key of the settings' table, carries a
// timestamp within five minutes of the server's clock and a nonce not seen in that window, and
// its signature is the HMAC of the request made with that key's secret. A refusal is 401 with
// the reason; the secret never appears in it or in the log.
#pragma once

#include <cstdint>
#include <optional>

#include "server/api_error.h"
#include "server/ephemeral_state.h"
#include "server/http_types.h"
#include "server/server_settings.h"

namespace tonkerel::server {

class RequestGuard {
public:
    RequestGuard(const ServerSettings& settings, EphemeralState& ephemeral);

    std::optional<ApiError> check(const HttpRequest& request, int64_t nowUnix);

private:
    const ServerSettings& settings_;
    EphemeralState& ephemeral_;
};

}  // namespace tonkerel::server
