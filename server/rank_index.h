// Exact ranks on every board (a song's score board, the trophy boards): 1 is the best score,
// ties go to whoever reached the score first (the lower order). Every operation costs the
// logarithm of the entries on its board. MemoryRankIndex keeps the boards in this process and
// is rebuilt from the store at start; RedisRankIndex keeps them in Redis sorted sets so that
// several server processes share them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tonkerel::server {

struct RankEntry {
    std::string board;
    int64_t accountId = 0;
    int64_t score = 0;
    int64_t order = 0;
};

struct RankChange {
    bool ok = false;       // false: the index could not be reached
    int64_t lastRank = 0;  // the place before the entry was applied; 0 when it was not ranked
    int64_t rank = 0;      // the place after
    int64_t total = 0;     // entries on the board after
};

struct RankedPlayer {
    int64_t accountId = 0;
    int64_t score = 0;
    int64_t rank = 0;
};

class RankIndex {
public:
    virtual ~RankIndex() = default;

    // Sets each entry as its player's standing on its board and answers the places before and
    // after. An entry equal to what the board holds changes nothing (so a report that did not
    // beat the best, or one applied twice, answers its unchanged place). An entry worse than
    // the one held is ignored in the same way: the board only ever holds bests.
    virtual void apply(std::span<const RankEntry> entries, std::vector<RankChange>& changes) = 0;
    // The best `count` entries from place `firstRank` on (1-based).
    virtual std::vector<RankedPlayer> top(const std::string& board, int64_t firstRank,
                                          int64_t count) = 0;
    // Up to `count` entries centred on the player (fewer at the ends); empty when unranked.
    virtual std::vector<RankedPlayer> around(const std::string& board, int64_t accountId,
                                             int64_t count) = 0;
    virtual int64_t rankOf(const std::string& board, int64_t accountId) = 0;
    virtual int64_t count(const std::string& board) = 0;
    // Empties the index, for a rebuild.
    virtual void clear() = 0;
};

}  // namespace tonkerel::server
