// Nonces and login counters for a single server process. Entries are kept by a 64-bit hash of
// their name (a false replay needs two live nonces to collide in 64 bits) and leave through a
// queue in arrival order that every call sweeps a few steps of, so at 20,000 requests a second
// and a 300-second window the table holds what the window holds and no more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/ephemeral_state.h"

namespace tonkerel::server {

class MemoryEphemeralState : public EphemeralState {
public:
    // Milliseconds on a clock that never goes back; the steady clock unless a test drives it.
    using Clock = std::function<int64_t()>;
    explicit MemoryEphemeralState(Clock nowMillis = {});

    bool rememberNonce(const std::string& nonce, int ttlSeconds) override;
    WindowCount hit(const std::string& counter, int windowSeconds) override;
    WindowCount peek(const std::string& counter) override;

    // Nonces and counters held, the expired ones the sweep has not reached yet included.
    size_t size() const;

private:
    struct Entry {
        int64_t count = 0;
        int64_t endsAt = 0;
    };
    struct Expiry {
        uint64_t key = 0;
        int64_t endsAt = 0;
    };

    uint64_t keyOf(uint64_t kind, const std::string& name) const;
    // Starts a new window for `key`, the old one being over or absent.
    Entry& start(uint64_t key, int64_t now, int seconds);
    void sweep(int64_t now);

    Clock now_;
    uint64_t seed_;
    mutable std::mutex mutex_;
    std::unordered_map<uint64_t, Entry> entries_;
    std::deque<Expiry> expiries_;
};

}  // namespace tonkerel::server
