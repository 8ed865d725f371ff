/*
 * Keeps nonces and counters in one hash table of entries that each have an end time, guarded by
 * one mutex. start() opens an entry and queues its expiry; rememberNonce() and hit() first sweep a
 * few expiries from the queue's front, while peek() only reads. Lookups compare the end time
 * themselves, so an expired entry counts as absent even before it is swept.
 */
#include "server/memory_ephemeral_state.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string_view>

namespace tonkerel::server {

namespace {

// Each call adds at most one expiry, so sweeping a few more keeps the queue from growing.
constexpr int kSweepSteps = 4;
// The kind goes into the key, so a nonce and a counter of the same name get separate entries in
// the shared table.
constexpr uint64_t kNonceKind = 0x6e6f6e6365ULL;
constexpr uint64_t kCounterKind = 0x636f756e74ULL;

int64_t steadyMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Spreads every input bit over the whole word. Each step can be undone, so two different inputs
// can't give the same output.
uint64_t mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

WindowCount countOf(int64_t count, int64_t endsAt, int64_t now) {
    // Rounds up to whole seconds: 1 ms left gives 1, 1001 ms gives 2. A live window therefore
    // doesn't report 0.
    return {count, (endsAt - now + 999) / 1000};
}

}  // namespace

MemoryEphemeralState::MemoryEphemeralState(Clock nowMillis)
    : now_(nowMillis ? std::move(nowMillis) : Clock(steadyMillis)),
      // Seeded per process, so names made to collide in one process don't in another.
      seed_(std::random_device{}() | uint64_t(std::random_device{}()) << 32) {}

uint64_t MemoryEphemeralState::keyOf(uint64_t kind, const std::string& name) const {
    return mix(std::hash<std::string_view>{}(name) ^ mix(seed_ ^ kind));
}

MemoryEphemeralState::Entry& MemoryEphemeralState::start(uint64_t key, int64_t now, int seconds) {
    Entry& entry = entries_[key];
    // A length of 0 or less is raised to one second, so a new entry is live when it is returned.
    entry = {0, now + int64_t(std::max(seconds, 1)) * 1000};
    expiries_.push_back({key, entry.endsAt});
    return entry;
}

void MemoryEphemeralState::sweep(int64_t now) {
    for (int i = 0; i < kSweepSteps && !expiries_.empty(); ++i) {
        const Expiry& front = expiries_.front();
        // The queue is in arrival order, so an expired entry behind one with a longer window waits
        // here until that one ends.
        if (front.endsAt > now) return;
        // A key started again since this expiry was queued belongs to its newer expiry.
        auto found = entries_.find(front.key);
        if (found != entries_.end() && found->second.endsAt == front.endsAt) entries_.erase(found);
        expiries_.pop_front();
    }
}

bool MemoryEphemeralState::rememberNonce(const std::string& nonce, int ttlSeconds) {
    std::lock_guard lock(mutex_);
    int64_t now = now_();
    sweep(now);
    uint64_t key = keyOf(kNonceKind, nonce);
    auto found = entries_.find(key);
    if (found != entries_.end() && found->second.endsAt > now) return false;
    start(key, now, ttlSeconds);
    return true;
}

WindowCount MemoryEphemeralState::hit(const std::string& counter, int windowSeconds) {
    std::lock_guard lock(mutex_);
    int64_t now = now_();
    // Must come before the lookup, because sweeping may erase the very entry `found` would point
    // to.
    sweep(now);
    uint64_t key = keyOf(kCounterKind, counter);
    auto found = entries_.find(key);
    // A hit in a live window doesn't extend it: with 600 seconds, a hit at second 590 still leaves
    // the end at 600.
    Entry& entry = found != entries_.end() && found->second.endsAt > now
                       ? found->second
                       : start(key, now, windowSeconds);
    ++entry.count;
    return countOf(entry.count, entry.endsAt, now);
}

WindowCount MemoryEphemeralState::peek(const std::string& counter) {
    std::lock_guard lock(mutex_);
    int64_t now = now_();
    auto found = entries_.find(keyOf(kCounterKind, counter));
    if (found == entries_.end() || found->second.endsAt <= now) return {};
    return countOf(found->second.count, found->second.endsAt, now);
}

size_t MemoryEphemeralState::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace tonkerel::server
