// The account map of a rank board: a full map takes a better standing for a player it holds
// in place; only a new player makes it grow.
#include <gtest/gtest.h>

#include "server/standing_map.h"

namespace {

using tonkerel::server::RankStanding;
using tonkerel::server::StandingMap;

TEST(StandingMapTest, AFullMapReplacesAHeldPlayerWithoutGrowing) {
    StandingMap map;
    map.reserve(1000);
    // Fill it until the next new player would make it grow.
    int64_t players = 0;
    size_t bytes = map.memoryBytes();
    for (;;) {
        StandingMap probe = map;
        probe.put({players + 1, 10, players + 1});
        if (probe.memoryBytes() != bytes) break;
        map.put({players + 1, 10, players + 1});
        ++players;
    }
    ASSERT_GT(players, 500);

    // A rebuild leaves every board this full; the first better score must not copy it.
    map.put({7, 99, 5000});
    EXPECT_EQ(map.memoryBytes(), bytes);
    EXPECT_EQ(map.size(), size_t(players));
    ASSERT_NE(map.find(7), nullptr);
    EXPECT_EQ(map.find(7)->score, 99);

    map.put({players + 1, 1, 6000});
    EXPECT_GT(map.memoryBytes(), bytes);
    EXPECT_EQ(map.size(), size_t(players + 1));
    for (int64_t id = 1; id <= players + 1; ++id)
        ASSERT_NE(map.find(id), nullptr) << id;
}

}  // namespace
