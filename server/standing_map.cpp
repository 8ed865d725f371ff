#include "server/standing_map.h"

#include <algorithm>

namespace tonkerel::server {

namespace {

// Linear probing stays short up to this load; growing by half keeps the average load near 0.6.
constexpr size_t kMaxLoadPercent = 80;
constexpr size_t kGrowPercent = 150;
constexpr size_t kFirstCapacity = 16;

uint64_t mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

size_t capacityFor(size_t entries) {
    return entries * 100 / kMaxLoadPercent + 1;
}

}  // namespace

// Any capacity works, not only powers of two: the hash is scaled onto the slots by a multiply.
size_t StandingMap::slotOf(int64_t accountId) const {
    return size_t((unsigned __int128)mix(uint64_t(accountId)) * slots_.size() >> 64);
}

const RankStanding* StandingMap::find(int64_t accountId) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = slotOf(accountId);; i = i + 1 == slots_.size() ? 0 : i + 1) {
        const RankStanding& slot = slots_[i];
        if (slot.accountId == accountId) return &slot;
        if (slot.accountId == kFreeAccount) return nullptr;
    }
}

void StandingMap::put(const RankStanding& standing) {
    // Only an addition may grow the map: a board loaded up to the limit would otherwise be
    // copied whole by the first best that merely replaces a held one.
    if (const RankStanding* held = find(standing.accountId)) {
        slots_[size_t(held - slots_.data())] = standing;
        return;
    }
    if ((size_ + 1) * 100 > slots_.size() * kMaxLoadPercent)
        rehash(std::max(kFirstCapacity, slots_.size() * kGrowPercent / 100));
    for (size_t i = slotOf(standing.accountId);; i = i + 1 == slots_.size() ? 0 : i + 1) {
        RankStanding& slot = slots_[i];
        if (slot.accountId == kFreeAccount) {
            slot = standing;
            ++size_;
            return;
        }
    }
}

void StandingMap::reserve(size_t entries) {
    if (capacityFor(entries) > slots_.size()) rehash(capacityFor(entries));
}

void StandingMap::clear() {
    std::vector<RankStanding>().swap(slots_);
    size_ = 0;
}

void StandingMap::rehash(size_t capacity) {
    std::vector<RankStanding> old;
    old.swap(slots_);
    slots_.assign(capacity, RankStanding{kFreeAccount, 0, 0});
    size_ = 0;
    for (const RankStanding& standing : old)
        if (standing.accountId != kFreeAccount) put(standing);
}

}  // namespace tonkerel::server
