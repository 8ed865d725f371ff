// The ranks screen of the main scene against a real tonkerel-server: once logged in, the Ranks
// button signs in, a second press opens the board of the song just played with the player's
// own row marked, and the trophy boards come back empty rather than failing.
#include <gtest/gtest.h>

#include <functional>

#include "app/main_scene.h"
#include "backend/backend_manager.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "gameplay/game_controller.h"
#include "progress/game_data_manager.h"
#include "screens/main_menu_controller.h"
#include "screens/rank_info_row.h"
#include "tests/backend/scene_launch.h"
#include "tests/server/support/running_service.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::SceneLaunch;
using tonkerel::GameDataManager;
using tonkerel::LeaderboardController;

class LeaderboardScreenBackendTest : public ::testing::Test {
protected:
    void SetUp() override { GameDataManager::isSignedInToGameService = false; }
    void TearDown() override {
        game.close();
        GameDataManager::isSignedInToGameService = false;
    }
    void launch() { game.launch(dir.path() / "data", SceneLaunch::online(service.port())); }
    void frame() { game.frame(); }
    bool runUntil(const std::function<bool()>& done) { return game.runUntil(done); }
    LeaderboardController& ranks() { return *game.main->ranks.controller; }

    testsupport::RunningService service{testsupport::ServiceBackend::Sqlite};
    testsupport::TempDir dir;
    SceneLaunch game;
};

TEST_F(LeaderboardScreenBackendTest, TheRanksButtonOpensTheLastSongsBoardWithThePlayersRowMarked) {
    ASSERT_TRUE(service.ok());
    launch();  // a first launch stays offline
    launch();
    ASSERT_TRUE(runUntil([&] { return game.loggedIn(); }));
    const std::string song = game.main->firstSongId();
    game.main->menu->loadNewGame(song);
    game.main->field.controller->pressStart();
    frame();
    game.main->field.controller->gameOver();
    ASSERT_TRUE(runUntil([&] { return service.store().countPlays(song) == 1; }));
    game.main->menu->showMainMenu();

    game.main->menuLayout.leaderboardButton->click();
    EXPECT_TRUE(GameDataManager::isSignedInToGameService);
    EXPECT_FALSE(ranks().isShowLeaderboard()) << "the first press signs in";
    game.main->menuLayout.leaderboardButton->click();
    ASSERT_TRUE(ranks().isShowLeaderboard());
    EXPECT_EQ(ranks().boardName(), song);
    EXPECT_TRUE(ranks().isLoading());
    ASSERT_TRUE(runUntil([&] { return !ranks().isLoading(); }));

    const LeaderboardController::Parts& parts = ranks().parts();
    EXPECT_FALSE(parts.message->gameObject().activeInHierarchy()) << parts.message->text();
    const tonkerel::RankInfoRow& mine = *parts.topRows.front();
    EXPECT_TRUE(mine.gameObject().activeInHierarchy());
    EXPECT_TRUE(mine.isHighlighted());
    EXPECT_EQ(mine.parts().first->text(), "1");
    EXPECT_NE(mine.parts().name->text().find(LeaderboardController::kOwnRowSuffix),
              std::string::npos);
    EXPECT_FALSE(parts.topRows[1]->gameObject().activeInHierarchy());
    EXPECT_FALSE(parts.aroundSection->activeInHierarchy()) << "the player's row is in the top";

    // No trophies were ever reported: both trophy boards are empty, not out of reach.
    for (const auto board :
         {LeaderboardController::Board::World, LeaderboardController::Board::Country}) {
        ranks().selectBoard(board);
        ASSERT_TRUE(runUntil([&] { return !ranks().isLoading(); }));
        EXPECT_EQ(parts.message->text(), LeaderboardController::kEmptyTrophyBoard)
            << ranks().boardName();
    }
}

}  // namespace
