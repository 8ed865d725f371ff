// Nonces and login counters shared by every server process through Redis: a nonce is a key
// set only if absent, with the window as its lifetime; a counter is a key whose lifetime is
// set by its first hit. When Redis cannot be reached the answers err on the safe side: a
// nonce reads as a replay and a counter as spent, so no check is skipped (logged, one line).
#pragma once

#include <string>

#include "server/ephemeral_state.h"
#include "server/redis_connection_pool.h"

namespace tonkerel::server {

class RedisEphemeralState : public EphemeralState {
public:
    // Every key written starts with `prefix`.
    explicit RedisEphemeralState(const std::string& url, std::string prefix = "tonkerel:");

    bool rememberNonce(const std::string& nonce, int ttlSeconds) override;
    WindowCount hit(const std::string& counter, int windowSeconds) override;
    WindowCount peek(const std::string& counter) override;

private:
    std::string counterKey(const std::string& counter) const;

    std::string prefix_;
    RedisConnectionPool pool_;
};

}  // namespace tonkerel::server
