// What a benchmark asks a fresh store to hold, loaded in bulk rather than through
// recordScores: accounts 1..accounts ("bench-<id>"), and on each board the bests of accounts
// 1..players with made-up scores. Both stores make the same rows from one seed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tonkerel::server {

struct BenchSeed {
    int64_t accounts = 0;
    std::vector<std::pair<std::string, int64_t>> boards;  // song id, players on it
};

// Scores spread over 0..999,999 with few ties; the stars follow from the score.
inline int64_t benchSeedScore(size_t boardIndex, int64_t accountId) {
    const uint64_t mixed = static_cast<uint64_t>(accountId) * 2654435761u + boardIndex * 40503u;
    return static_cast<int64_t>(mixed % 1000000u);
}
inline int benchSeedStar(int64_t score) {
    return static_cast<int>(score % 4);
}

}  // namespace tonkerel::server
