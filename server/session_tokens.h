// Session tokens: 256 random bits handed to the game at login, kept by the store only as their
// SHA-256, so a copy of the database opens no session. Looked-up tokens are cached for a minute
// (most requests of a game come with the same token), and the store decides on a miss, so a
// session made by another server process is found too.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/store.h"

namespace tonkerel::server {

class SessionTokens {
public:
    SessionTokens(Store& store, int64_t lifetimeSeconds);

    // The new token, or nullopt when the store could not keep it.
    std::optional<std::string> open(int64_t accountId, int64_t nowUnix);
    // The account a token acts for; nullopt for a token that is unknown, malformed or expired.
    std::optional<int64_t> accountOf(std::string_view token, int64_t nowUnix);

    static std::string hashOf(std::string_view token);

private:
    struct Cached {
        int64_t accountId;
        int64_t validUntil;  // the sooner of the next check and the session's known end
    };
    void remember(const std::string& hash, int64_t accountId, int64_t validUntil);
    static constexpr int64_t kCacheSeconds = 60;
    static constexpr size_t kCacheLimit = 200000;

    Store& store_;
    int64_t lifetimeSeconds_;
    std::mutex mutex_;
    std::unordered_map<std::string, Cached> cache_;
};

}  // namespace tonkerel::server
