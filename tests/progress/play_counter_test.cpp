/*
 * Drives the static launch and play counters against a new test engine and compares what they
 * return with the integers held in its preferences. Adding a GameDataManager component counts one
 * launch, while plays rise through the increase calls. Damaged stored values count as zero, and a
 * count at the top of the int range stays there.
 */
#include "progress/play_counter.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "progress/game_data_manager.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::PlayCounter;

TEST(PlayCounter, CountsLaunchesAndPlaysUnderTheirKeys) {
    testsupport::TestEngine test;
    engine::Preferences& prefs = test.engine().preferences();
    EXPECT_EQ(PlayCounter::getNumberTimePlayGame(), 0);
    EXPECT_EQ(PlayCounter::getNumberTimePlaySong(), 0);

    test.scene().createObject("GameDataManager").addComponent<tonkerel::GameDataManager>();
    EXPECT_EQ(prefs.getInt("number_time_play_game"), 1);

    for (int i = 0; i < 3; ++i)
        PlayCounter::increaseNumberTimePlaySong();
    EXPECT_EQ(prefs.getInt("number_time_play_song"), 3);
    EXPECT_EQ(PlayCounter::getNumberTimePlaySong(), 3);
    EXPECT_EQ(PlayCounter::getNumberTimePlayGame(), 1);

    PlayCounter::setNumberTimePlayGame(10);
    PlayCounter::increaseNumberTimePlayGame();
    EXPECT_EQ(PlayCounter::getNumberTimePlayGame(), 11);
}

TEST(PlayCounter, DamagedCountsStartAgainAndTheLimitHolds) {
    testsupport::TestEngine test;
    engine::Preferences& prefs = test.engine().preferences();
    // A negative count is read as 0 before the increase, so the result is 1 and not -6.
    prefs.setInt("number_time_play_song", -7);
    PlayCounter::increaseNumberTimePlaySong();
    EXPECT_EQ(PlayCounter::getNumberTimePlaySong(), 1);

    prefs.setString("number_time_play_game", "many");
    PlayCounter::increaseNumberTimePlayGame();
    EXPECT_EQ(PlayCounter::getNumberTimePlayGame(), 1);

    // 2147483647 is the largest 32-bit int; adding one would overflow.
    PlayCounter::setNumberTimePlaySong(2147483647);
    PlayCounter::increaseNumberTimePlaySong();
    EXPECT_EQ(PlayCounter::getNumberTimePlaySong(), 2147483647);
}

}  // namespace
