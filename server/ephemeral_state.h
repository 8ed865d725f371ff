// Short-lived facts that every server process must agree on but that need not outlive a
// restart: the nonces seen in the signature window and the counters of the login limits.
// MemoryEphemeralState serves one process; RedisEphemeralState shares them through Redis.
#pragma once

#include <cstdint>
#include <string>

namespace tonkerel::server {

struct WindowCount {
    int64_t count = 0;        // hits in the current window, this one included
    int64_t secondsLeft = 0;  // until the window ends
};

class EphemeralState {
public:
    virtual ~EphemeralState() = default;
    // True the first time a nonce is seen within `ttlSeconds`; false for a replay.
    virtual bool rememberNonce(const std::string& nonce, int ttlSeconds) = 0;
    // Adds one to a counter whose window of `windowSeconds` starts at its first hit.
    virtual WindowCount hit(const std::string& counter, int windowSeconds) = 0;
    // The counter as it stands, without adding to it.
    virtual WindowCount peek(const std::string& counter) = 0;
};

}  // namespace tonkerel::server
