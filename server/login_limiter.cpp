/*
 * Counts failed logins in the ephemeral state under two keys, one for the account name and one for
 * the address. check() only peeks, so asking costs no attempt; the count rises when the login code
 * calls recordFailure() after a failure. With the fifth failure of an account recorded, check()
 * refuses its next attempt until the window ends.
 */
#include "server/login_limiter.h"

#include <algorithm>

namespace tonkerel::server {

namespace {
std::string accountCounter(const std::string& userName) {
    // The prefixes keep a user name that reads like an address from sharing that address's
    // counter.
    return "login-account:" + userName;
}
std::string addressCounter(const std::string& address) {
    return "login-address:" + address;
}
}  // namespace

LoginLimiter::LoginLimiter(EphemeralState& ephemeral) : ephemeral_(ephemeral) {}

std::optional<ApiError> LoginLimiter::check(const std::string& userName,
                                            const std::string& address) {
    WindowCount account = ephemeral_.peek(accountCounter(userName));
    if (account.count >= kAccountFailures)
        return ApiError{429, "too many failed logins for this account; try again later",
                        int(std::max<int64_t>(1, account.secondsLeft))};
    WindowCount fromAddress = ephemeral_.peek(addressCounter(address));
    if (fromAddress.count >= kAddressFailures)
        return ApiError{429, "too many failed logins from this address; try again later",
                        int(std::max<int64_t>(1, fromAddress.secondsLeft))};
    return std::nullopt;
}

void LoginLimiter::recordFailure(const std::string& userName, const std::string& address) {
    ephemeral_.hit(accountCounter(userName), kAccountWindowSeconds);
    ephemeral_.hit(addressCounter(address), kAddressWindowSeconds);
}

}  // namespace tonkerel::server
