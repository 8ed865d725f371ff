// Ranks as players see them on the result: several devices (a data folder each) play one song
// against a real tonkerel-server, and each result rolls its rank text from the player's previous
// rank to the new one, over the number of ranked players.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "gameplay/count_up_text.h"
#include "gameplay/game_result_controller.h"
#include "tests/backend/scene_launch.h"
#include "tests/server/support/running_service.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::SceneLaunch;

// One play of the song and what its result shows.
struct Play {
    const char* device;
    int score;
    int rank;
    int lastRank;
    int totalRank;
    // The rank text after each frame of its roll.
    std::vector<std::string> shown;
};

TEST(OnlineRanksTest, EachPlayerSeesTheirPlaceAmongAllAndTheRankRollsUpToIt) {
    testsupport::RunningService service{testsupport::ServiceBackend::Sqlite};
    ASSERT_TRUE(service.ok());
    testsupport::TempDir dir;
    SceneLaunch game;

    const Play plays[] = {
        {"a", 100, 1, 0, 1, {"1/1"}},
        {"b", 50, 2, 0, 2, {"1/2", "2/2"}},
        // A new player who beats both.
        {"c", 200, 1, 0, 3, {"1/3"}},
        // Below a's best: still reported, and a is second now.
        {"a", 80, 2, 2, 3, {"2/3"}},
    };
    std::set<std::string> devices;
    std::string song;
    for (const Play& play : plays) {
        SCOPED_TRACE(std::string("device ") + play.device + ", score " +
                     std::to_string(play.score));
        // A device's first launch stays offline; it logs in from the second on.
        if (devices.insert(play.device).second)
            game.launch(dir / play.device, SceneLaunch::online(service.port()));
        game.launch(dir / play.device, SceneLaunch::online(service.port()));
        ASSERT_TRUE(game.runUntil([&] { return game.loggedIn(); }));
        song = game.main->firstSongId();
        const int64_t reported = service.store().countPlays(song);

        game.playToGameOver(play.score);
        tonkerel::GameResultController& result = *game.main->dialogs.controller;
        ASSERT_TRUE(result.isShowRevivalDialog());
        ASSERT_TRUE(game.runUntil([&] { return result.totalRank != 0; }));
        EXPECT_EQ(result.rank, play.rank);
        EXPECT_EQ(result.lastRank, play.lastRank);
        EXPECT_EQ(result.totalRank, play.totalRank);
        EXPECT_EQ(service.store().countPlays(song), reported + 1);

        // The player declines the revival: the result rolls the rank from the last one.
        game.main->dialogs.noThanksButton->click();
        ASSERT_TRUE(result.isShowGameResult());
        tonkerel::CountUpText& rankText = *result.parts().rankText;
        EXPECT_TRUE(rankText.isRunning());
        std::vector<std::string> shown;
        while (rankText.isRunning() && shown.size() < 60) {
            game.frame();
            shown.emplace_back(rankText.label()->text());
        }
        EXPECT_EQ(shown, play.shown);
    }
    EXPECT_EQ(service.store().countAccounts(), 3);
}

}  // namespace
