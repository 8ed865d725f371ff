#include "server/session_tokens.h"

#include <sodium.h>

#include <algorithm>
#include <array>

#include "server/hex_text.h"

namespace tonkerel::server {

SessionTokens::SessionTokens(Store& store, int64_t lifetimeSeconds)
    : store_(store), lifetimeSeconds_(lifetimeSeconds) {}

std::string SessionTokens::hashOf(std::string_view token) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(token.data()),
                       token.size());
    return HexText::of(digest.data(), digest.size());
}

std::optional<std::string> SessionTokens::open(int64_t accountId, int64_t nowUnix) {
    std::string token = HexText::random(32);
    std::string hash = hashOf(token);
    const int64_t expiresAt = nowUnix + lifetimeSeconds_;
    if (!store_.createSession(hash, accountId, expiresAt)) return std::nullopt;
    remember(hash, accountId, std::min(expiresAt, nowUnix + kCacheSeconds));
    return token;
}

std::optional<int64_t> SessionTokens::accountOf(std::string_view token, int64_t nowUnix) {
    if (!HexText::isLowerHex(token, 64)) return std::nullopt;
    std::string hash = hashOf(token);
    {
        std::lock_guard lock(mutex_);
        auto it = cache_.find(hash);
        if (it != cache_.end() && nowUnix < it->second.validUntil) return it->second.accountId;
    }
    auto account = store_.findSession(hash, nowUnix);
    if (!account) return std::nullopt;
    remember(hash, *account, nowUnix + kCacheSeconds);
    return account;
}

void SessionTokens::remember(const std::string& hash, int64_t accountId, int64_t validUntil) {
    std::lock_guard lock(mutex_);
    // A flood of distinct tokens must not grow the cache without end; starting over is cheap.
    if (cache_.size() >= kCacheLimit) cache_.clear();
    cache_[hash] = {accountId, validUntil};
}

}  // namespace tonkerel::server
