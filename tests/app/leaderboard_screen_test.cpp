// The ranks screen in the main scene as the game builds it, offline: the Ranks button's sign-in
// fails and says so, the named controls are laid out on screen without overlapping, and an
// opened screen says the service is out of reach and closes with its control or the back key.
#include "app/leaderboard_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_scene.h"
#include "app/song_menu_panel.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/toast_manager.h"
#include "progress/game_data_manager.h"
#include "screens/main_menu_controller.h"
#include "screens/rank_info_row.h"
#include "tests/app/main_scene_fixture.h"

namespace {

using tonkerel::GameDataManager;
using tonkerel::LeaderboardController;
using tonkerel::LeaderboardScreen;

class LeaderboardScreenTest : public scenetest::MainSceneFixture {
protected:
    void SetUp() override {
        GameDataManager::isSignedInToGameService = false;
        startEngine().input().screenSize = {1080.0f, 1920.0f};
        buildScene();
        frame();
        main->menu->showMainMenu();
    }
    void TearDown() override {
        GameDataManager::isSignedInToGameService = false;
        MainSceneFixture::TearDown();
    }

    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const auto& toast : tonkerel::ToastManager::Instance()->shownToasts()) {
            if (const auto* text = toast ? toast->getComponentInChildren<engine::Text>() : nullptr)
                texts.push_back(text->text());
        }
        return texts;
    }
    engine::RectF rectOf(const std::string& name) {
        engine::GameObject* object = engine->scene().find(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? engine::RectTransform::of(*object)->rectInCanvas() : engine::RectF{};
    }
    const LeaderboardScreen& ranks() const { return main->ranks; }
    bool ranksShown() const { return ranks().controller->isShowLeaderboard(); }
};

TEST_F(LeaderboardScreenTest, OfflineTheRanksButtonSaysTheServiceCannotBeReached) {
    main->menuLayout.leaderboardButton->click();
    EXPECT_FALSE(ranksShown());
    EXPECT_FALSE(GameDataManager::isSignedInToGameService);
    EXPECT_EQ(toasts(), std::vector<std::string>{LeaderboardController::kSignInFailed});
    // Each press tries again, and says so again.
    main->menuLayout.leaderboardButton->click();
    EXPECT_EQ(toasts().size(), 2u);
    EXPECT_FALSE(ranksShown());
}

TEST_F(LeaderboardScreenTest, OpenedItShowsItsBoardOrWhyNotAndClosesByControlOrBackKey) {
    // As after a sign-in that worked: the offline client still answers no board.
    GameDataManager::isSignedInToGameService = true;
    main->menuLayout.leaderboardButton->click();
    ASSERT_TRUE(ranksShown());
    frame();
    const LeaderboardController::Parts& parts = ranks().controller->parts();
    EXPECT_EQ(parts.message->text(), LeaderboardController::kUnreachable);
    EXPECT_TRUE(parts.message->gameObject().activeInHierarchy());
    EXPECT_EQ(parts.title->text(), main->catalogue->listSongsFromData().front().songName)
        << "a new player's board is the first song's";

    // Every control a script taps is on screen, inside it, and the list stops above the
    // refresh control and the banner under it.
    const engine::Vec2 canvas = engine::RectTransform::of(*ranks().root)->size();
    std::vector<std::string> names = {
        LeaderboardScreen::kCloseName, LeaderboardScreen::kRefreshName,
        LeaderboardScreen::kPreviousSongName, LeaderboardScreen::kNextSongName};
    names.insert(names.end(), LeaderboardScreen::kTabNames.begin(),
                 LeaderboardScreen::kTabNames.end());
    for (const std::string& name : names) {
        engine::GameObject* control = engine->scene().find(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(control->activeInHierarchy()) << name;
        const engine::RectF r = rectOf(name);
        EXPECT_TRUE(r.x >= 0.0f && r.y >= 0.0f && r.x + r.w <= canvas.x && r.y + r.h <= canvas.y)
            << name;
    }
    const engine::RectF lastRow =
        engine::RectTransform::of(parts.aroundRows.back()->gameObject())->rectInCanvas();
    const engine::RectF refresh = rectOf(LeaderboardScreen::kRefreshName);
    EXPECT_GT(lastRow.y, refresh.y + refresh.h);
    EXPECT_GE(refresh.y, 60.0f) << "clear of the banner";
    const engine::RectF firstRow =
        engine::RectTransform::of(parts.topRows.front()->gameObject())->rectInCanvas();
    const engine::RectF board = rectOf("BoardLine");
    EXPECT_LE(firstRow.y + firstRow.h, board.y + 0.5f) << "the rows start under the board's name";

    ranks().close->click();
    EXPECT_FALSE(ranksShown());
    EXPECT_TRUE(main->songMenu->gameObject().activeInHierarchy());

    // The back key closes the screen first and leaves the menu up; a second one quits.
    main->menuLayout.leaderboardButton->click();
    ASSERT_TRUE(ranksShown());
    back();
    EXPECT_FALSE(ranksShown());
    EXPECT_FALSE(main->quitRequested);
    back();
    EXPECT_TRUE(main->quitRequested);
}

}  // namespace
