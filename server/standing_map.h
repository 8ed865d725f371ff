// One board's map from account to its standing: open addressing with linear probing over one
// flat array of standings, 24 bytes a slot, so a million players cost tens of megabytes
// rather than the hundred a node-based map would. Entries are only added or replaced: a board
// holds bests, which never leave it except all at once.
// Not thread-safe: MemoryRankIndex locks around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "server/rank_tree.h"

namespace tonkerel::server {

class StandingMap {
public:
    // Marks a free slot, so it is the one account id the map cannot hold.
    static constexpr int64_t kFreeAccount = INT64_MIN;

    const RankStanding* find(int64_t accountId) const;
    // Adds the standing or replaces the one held for its account.
    void put(const RankStanding& standing);
    // Makes room for `entries` without growing again.
    void reserve(size_t entries);
    void clear();
    size_t size() const { return size_; }
    size_t memoryBytes() const { return slots_.capacity() * sizeof(RankStanding); }

private:
    size_t slotOf(int64_t accountId) const;
    void rehash(size_t capacity);

    std::vector<RankStanding> slots_;
    size_t size_ = 0;
};

}  // namespace tonkerel::server
