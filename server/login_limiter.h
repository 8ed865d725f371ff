// Slows down password guessing: after 5 failed logins of one account within 10 minutes, or 30
// failed logins from one address within a minute, further attempts are refused with 429 for
// the rest of that window. The counters live in the shared ephemeral state, so every server
// process enforces the same limit.
#pragma once

#include <optional>
#include <string>

#include "server/api_error.h"
#include "server/ephemeral_state.h"

namespace tonkerel::server {

class LoginLimiter {
public:
    static constexpr int kAccountFailures = 5;
    static constexpr int kAccountWindowSeconds = 600;
    static constexpr int kAddressFailures = 30;
    static constexpr int kAddressWindowSeconds = 60;

    explicit LoginLimiter(EphemeralState& ephemeral);

    // A refusal when either limit is already reached.
    std::optional<ApiError> check(const std::string& userName, const std::string& address);
    void recordFailure(const std::string& userName, const std::string& address);

private:
    EphemeralState& ephemeral_;
};

}  // namespace tonkerel::server
