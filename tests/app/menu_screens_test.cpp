// The menu's screens in the main scene go through its navigator: the shop, the ranks and the
// tutorial pop in over the song list, count as closed the moment they are left (the back key or
// their close control) and hide once their close animation is over, the list staying up.
#include <gtest/gtest.h>

#include <cmath>

#include "app/main_scene.h"
#include "app/song_menu_panel.h"
#include "engagement/house_ad_panel.h"
#include "engagement/house_ads.h"
#include "engagement/rating_prompt.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_image.h"
#include "framework/focus_ring.h"
#include "framework/keyboard_focus.h"
#include "progress/game_data_manager.h"
#include "screens/ball_item_view.h"
#include "screens/ball_shop_controller.h"
#include "screens/main_menu_controller.h"
#include "screens/menu_navigator.h"
#include "screens/screen_animator.h"
#include "tests/app/main_scene_fixture.h"

namespace {

class MenuScreensTest : public scenetest::MainSceneFixture {
protected:
    void SetUp() override {
        startEngine();
        buildScene();
        frame();
        main->menu->showMainMenu();
        frame();
    }
    static float scaleOf(engine::GameObject& object) { return object.transform().localScale().x; }
};

TEST_F(MenuScreensTest, TheShopPopsInAndTheBackKeyClosesItAnimated) {
    engine::GameObject& shop = *main->ballShop.root;
    main->menuLayout.shopButton->click();
    frame();
    EXPECT_TRUE(main->ballShop.shop->isShowSelectedBallMenu());
    EXPECT_LT(scaleOf(shop), 1.0f) << "on its way in";
    runFor(0.3);
    EXPECT_FLOAT_EQ(scaleOf(shop), 1.0f);

    back();
    EXPECT_FALSE(main->ballShop.shop->isShowSelectedBallMenu()) << "closed the moment it is left";
    EXPECT_TRUE(shop.activeSelf()) << "while it shrinks away";
    runFor(0.3);
    EXPECT_FALSE(shop.activeSelf());
    EXPECT_TRUE(main->songMenu->gameObject().activeInHierarchy());
    EXPECT_EQ(main->navigator->navigationHistory().size(), 1u);
    EXPECT_FALSE(main->quitRequested);
}

TEST_F(MenuScreensTest, TheTutorialClosesByItsControlOrTheBackKeyInsteadOfQuitting) {
    engine::GameObject& tutorial = *main->menuLayout.tutorialView;
    main->menuLayout.tutorialButton->click();
    runFor(0.3);
    EXPECT_TRUE(main->navigator->isOpen(&tutorial));
    back();
    runFor(0.3);
    EXPECT_FALSE(tutorial.activeSelf());
    EXPECT_FALSE(main->quitRequested);

    main->menuLayout.tutorialButton->click();
    runFor(0.3);
    main->menuLayout.closeTutorial->click();
    runFor(0.3);
    EXPECT_FALSE(tutorial.activeSelf());
    back();
    EXPECT_TRUE(main->quitRequested) << "from the bare menu the back key quits";
}

TEST_F(MenuScreensTest, TheBackKeyOnTheUnlockCardIsItsLaterNotAQuit) {
    const std::vector<std::string> songs = main->songData.freeSongIds();
    ASSERT_FALSE(songs.empty());
    main->menu->setUnlockSongId(songs.front());
    main->menu->checkAndShowUnlockSong();
    runFor(0.6);
    ASSERT_TRUE(main->menu->isShowUnlockSongScreen());
    back();
    EXPECT_FALSE(main->menu->isShowUnlockSongScreen());
    EXPECT_FALSE(main->quitRequested);
    back();
    EXPECT_TRUE(main->quitRequested);
}

TEST_F(MenuScreensTest, TheBackKeyOverAnAdClosesItOnceItMayInsteadOfQuitting) {
    tonkerel::HouseAdPanel* panel = tonkerel::HouseAds::panel(*main->ads);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->show(tonkerel::HouseAdKind::Interstitial, [](tonkerel::HouseAdEnd) {}));
    back();
    EXPECT_TRUE(panel->isShowing()) << "too early to close";
    EXPECT_FALSE(main->quitRequested);
    runFor(panel->timings.interstitialCloseAfter);
    back();
    EXPECT_FALSE(panel->isShowing());
    EXPECT_FALSE(main->quitRequested);
    back();
    EXPECT_TRUE(main->quitRequested);
}

TEST_F(MenuScreensTest, TheBackKeyClosesTheRatingSheetBeforeTheScreenUnderIt) {
    tonkerel::RatingPrompt* sheet = main->rating.prompt;
    sheet->ShowLikeQuestion();
    sheet->showPopup();
    back();
    EXPECT_FALSE(sheet->isShow());
    EXPECT_FALSE(main->quitRequested);
    back();
    EXPECT_TRUE(main->quitRequested);
}

TEST_F(MenuScreensTest, FSetsAndClearsTheFocusedSongsHeartUnlessTextIsTyped) {
    const std::vector<std::string>& songs = main->songData.builtInSongIds();
    const auto favourites = [&] {
        int count = 0;
        for (const std::string& id : songs) count += main->field.hub->isFavoriteSong(id) ? 1 : 0;
        return count;
    };
    const auto press = [&](engine::Key key) {
        const double now = engine->time().realtimeSinceStartup();
        engine->input().pressKey(key, now);
        frame();
        engine->input().releaseKey(key, now);
        frame();
    };
    runFor(0.2);
    press(engine::Key::Down);
    press(engine::Key::F);
    EXPECT_EQ(favourites(), 1);
    press(engine::Key::F);
    EXPECT_EQ(favourites(), 0);

    main->songMenu->searchField()->activate();
    frame();
    press(engine::Key::F);
    EXPECT_EQ(favourites(), 0) << "an f typed into the search is text";
    EXPECT_FALSE(main->quitRequested);
}

TEST_F(MenuScreensTest, TheFocusRingOnTheBallInUseStandsApartFromItsFrame) {
    main->menuLayout.shopButton->click();
    runFor(0.4);
    tonkerel::BallItemView* inUse = main->ballShop.shop->item(main->ballShop.shop->selectedBall());
    ASSERT_NE(inUse, nullptr);
    engine::GameObject* card = inUse->parts().selectedFrame->parent();
    const auto ring = [this] { return main->keyboardFocus->ring(); };
    for (int i = 0; i < 30 && !(ring() && ring()->target() == card); ++i) {
        const double now = engine->time().realtimeSinceStartup();
        engine->input().pressKey(engine::Key::Tab, now);
        frame();
        engine->input().releaseKey(engine::Key::Tab, now);
        frame();
    }
    ASSERT_TRUE(ring() && ring()->target() == card) << "Tab reaches the ball in use";
    const engine::UiImage* frameLine = inUse->parts().selectedFrame->getComponent<engine::UiImage>();
    ASSERT_NE(frameLine, nullptr);
    const engine::Color a = ring()->look().color;
    const engine::Color b = frameLine->outlineColor;
    EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 0.5f)
        << "the ring must not melt into the frame of the ball in use";
}

}  // namespace
