/*
 * Keeps one-time nonces and windowed hit counters as expiring Redis keys. hit counts through a
 * script, so that the increment and the lifetime are set in one step, while peek reads the same
 * key with GET and TTL and changes nothing. Both turn a negative lifetime into 0.
 */
#include "server/redis_ephemeral_state.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace tonkerel::server {

namespace {

// KEYS: counter. ARGV: window seconds. Answers {count, seconds left}. EXPIRE NX sets the
// lifetime on the first hit only, so the window runs from there.
constexpr const char* kHitScript = R"lua(
local count = redis.call('INCR', KEYS[1])
redis.call('EXPIRE', KEYS[1], ARGV[1], 'NX')
return {count, redis.call('TTL', KEYS[1])}
)lua";

// What a counter reads as when Redis is away: spent, for as long as the window would run.
WindowCount spent(int windowSeconds) {
    return {INT64_MAX, windowSeconds};
}

}  // namespace

RedisEphemeralState::RedisEphemeralState(const std::string& url, std::string prefix)
    : prefix_(std::move(prefix)), pool_(url, {kHitScript}) {}

std::string RedisEphemeralState::counterKey(const std::string& counter) const {
    return prefix_ + "counter:" + counter;
}

// SET NX answers OK when the key was new and nil when it was there; text() makes nil an empty
// string, hence false. The lifetime is at least 1 because Redis refuses EX 0.
bool RedisEphemeralState::rememberNonce(const std::string& nonce, int ttlSeconds) {
    auto reply = pool_.run({{"SET", prefix_ + "nonce:" + nonce, "1", "NX", "EX",
                             std::to_string(std::max(ttlSeconds, 1))}},
                           "nonce");
    if (!reply || RedisConnectionPool::isError(reply->get(), "nonce")) return false;
    return RedisConnectionPool::text(reply->get()) == "OK";
}

WindowCount RedisEphemeralState::hit(const std::string& counter, int windowSeconds) {
    // A lifetime of 0 would delete the counter at once instead of starting a window.
    windowSeconds = std::max(windowSeconds, 1);
    auto reply = pool_.run(
        {{"1", counterKey(counter), std::to_string(windowSeconds)}, /*script=*/0}, "counter hit");
    if (!reply || RedisConnectionPool::isError(reply->get(), "counter hit") ||
        RedisConnectionPool::elementCount(reply->get()) != 2)
        return spent(windowSeconds);
    auto count = RedisConnectionPool::integer(RedisConnectionPool::element(reply->get(), 0));
    auto left = RedisConnectionPool::integer(RedisConnectionPool::element(reply->get(), 1));
    if (!count || !left) return spent(windowSeconds);
    return {*count, std::max<int64_t>(*left, 0)};
}

WindowCount RedisEphemeralState::peek(const std::string& counter) {
    std::string key = counterKey(counter);
    auto replies = pool_.run({{{"GET", key}}, {{"TTL", key}}}, "counter peek");
    // The window's length is not known here, so a failed read counts as spent for one second.
    if (!replies) return spent(1);
    const redisReply* count = (*replies)[0].get();
    const redisReply* left = (*replies)[1].get();
    if (RedisConnectionPool::isError(count, "counter peek")) return spent(1);
    if (RedisConnectionPool::isNil(count)) return {};
    auto seconds = RedisConnectionPool::integer(left);
    // GET answers the count as text, unlike INCR, so it is parsed here. The key can expire between
    // the two commands; TTL then gives -2, which becomes 0.
    return {std::strtoll(RedisConnectionPool::text(count).c_str(), nullptr, 10),
            std::max<int64_t>(seconds.value_or(0), 0)};
}

}  // namespace tonkerel::server
