// The main scene as the game builds it: what the back key does on each screen, with a popup
// window over them first.
#include "app/main_scene.h"

#include <gtest/gtest.h>

#include "app/input_feed.h"
#include "app/song_menu_panel.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "framework/popup_window/common_popup_window.h"
#include "framework/popup_window/popup_window_manager.h"
#include "gameplay/game_result_controller.h"
#include "progress/game_data_manager.h"
#include "screens/ball_shop_controller.h"
#include "screens/main_menu_controller.h"
#include "tests/app/main_scene_fixture.h"

namespace {

using tonkerel::GameState;
using tonkerel::ScreenType;

class MainSceneTest : public scenetest::MainSceneFixture {
protected:
    void SetUp() override {
        startEngine();
        buildScene();
        frame();
    }

    bool menuShown() const { return main->songMenu->gameObject().activeInHierarchy(); }
    ScreenType screen() const { return main->field.hub->currentScreen; }
};

TEST_F(MainSceneTest, TheBackKeyStepsBackScreenByScreen) {
    main->menu->showMainMenu();
    back();
    EXPECT_TRUE(main->quitRequested);

    // Before a play starts it goes back to the menu.
    main->quitRequested = false;
    main->menu->loadNewGame(main->firstSongId());
    EXPECT_FALSE(menuShown());
    EXPECT_EQ(screen(), ScreenType::GAME_SCREEN);
    back();
    EXPECT_TRUE(menuShown());
    EXPECT_EQ(screen(), ScreenType::MAIN_MENU_SCREEN);
    EXPECT_FALSE(main->quitRequested);

    // At the revival offer it goes to the result first, and from there to the menu.
    main->menu->loadNewGame(main->firstSongId());
    tonkerel::GameController& game = *main->field.controller;
    game.pressStart();
    frame();
    game.gameOver();
    tonkerel::GameResultController& result = *main->dialogs.controller;
    ASSERT_TRUE(result.isShowRevivalDialog());
    back();
    EXPECT_FALSE(result.isShowRevivalDialog());
    EXPECT_TRUE(result.isShowGameResult());
    EXPECT_EQ(game.state, GameState::GAME_OVER);
    back();
    EXPECT_FALSE(result.isShowGameResult());
    EXPECT_TRUE(menuShown());
    EXPECT_EQ(game.state, GameState::PREPARING);
    EXPECT_FALSE(main->quitRequested);
}

TEST_F(MainSceneTest, AnOpenPopupTakesTheBackKeyBeforeTheScreensAndScriptedTapsWaitForIt) {
    using Dorvane::GameComponent::Common::UI::PopupWindow::CommonPopupWindow;
    main->menu->showMainMenu();
    tonkerel::BallShopController& shop = *main->ballShop.shop;
    shop.showSelectedBallMenu();
    CommonPopupWindow& popup = *main->popups->Get<CommonPopupWindow>();
    popup.Show(CommonPopupWindow::ERROR_TITLE, "Went wrong", [&popup] { popup.Hide(false); });

    // While it slides in, neither the back key nor a tap does anything.
    tonkerel::InputFeed feed(engine->input(), engine->time(), 1.0 / 60.0);
    tonkerel::ScriptEvent tap;
    tap.kind = tonkerel::ScriptEvent::Kind::Tap;
    tap.control = CommonPopupWindow::kOkName;
    feed.push(tap);
    feed.applyPending(*main->field.controller);
    back();
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_TRUE(shop.isShowSelectedBallMenu());

    // Once it is in, the waiting tap lands; shown again, the back key closes it and no more.
    runFor(0.5);
    feed.applyPending(*main->field.controller);
    EXPECT_FALSE(popup.IsOpen());
    runFor(0.25);
    popup.Show(CommonPopupWindow::ERROR_TITLE, "Went wrong", [&popup] { popup.Hide(false); });
    runFor(0.5);
    back();
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_TRUE(shop.isShowSelectedBallMenu());
    back();
    EXPECT_TRUE(shop.isShowSelectedBallMenu()) << "a second release right after does nothing";

    runFor(0.25);
    back();
    EXPECT_FALSE(shop.isShowSelectedBallMenu());
    EXPECT_FALSE(main->quitRequested);
    back();
    EXPECT_TRUE(main->quitRequested);
}

TEST_F(MainSceneTest, ANewPlayerStartsWithTheFirstSongOpenAndTheRestLocked) {
    const std::vector<tonkerel::Song>& songs = main->catalogue->listSongsFromData();
    ASSERT_GE(songs.size(), 3u);
    EXPECT_EQ(songs.front().id, main->firstSongId());
    EXPECT_TRUE(main->field.hub->isSongUnlock(songs[0].id));
    EXPECT_FALSE(main->field.hub->isSongUnlock(songs[1].id));
    EXPECT_EQ(main->field.hub->getLastSongID(), main->firstSongId());
}

}  // namespace
