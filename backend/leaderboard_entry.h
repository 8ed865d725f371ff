// One row of a leaderboard as the service answers it: a song's score board or a trophy board.
#pragma once

#include <cstdint>
#include <string>

namespace tonkerel {

struct LeaderboardEntry {
    std::string userId;
    std::string userName;
    // 1 is the best.
    int rank = 0;
    // The score on a song's board, the trophies on a trophy board.
    std::int64_t score = 0;
    // Trophy boards of a country only.
    std::string country;

    bool operator==(const LeaderboardEntry&) const = default;
};

}  // namespace tonkerel
