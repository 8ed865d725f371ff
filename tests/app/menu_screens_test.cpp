// The menu's screens in the main scene go through its navigator: the shop, the ranks and the
// tutorial pop in over the song list, count as closed the moment they are left (the back key or
// their close control) and hide once their close animation is over, the list staying up.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/main_scene.h"
#include "app/song_menu_panel.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "screens/ball_shop_controller.h"
#include "screens/main_menu_controller.h"
#include "screens/menu_navigator.h"
#include "screens/screen_animator.h"
#include "tests/support/temp_dir.h"

namespace {

class MenuScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineOptions options;
        options.dataFolder = dir.path() / "data";
        engine = std::make_unique<engine::Engine>(options);
        main.emplace(*engine, tonkerel::MainSceneOptions{});
        frame();
        main->menu->showMainMenu();
        frame();
    }
    void TearDown() override {
        engine.reset();
        main.reset();
    }
    void frame() { engine->runFrame(1.0f / 60.0f); }
    void runFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i)
            frame();
    }
    void back() {
        const double now = engine->time().realtimeSinceStartup();
        engine->input().pressKey(engine::Key::Escape, now);
        frame();
        engine->input().releaseKey(engine::Key::Escape, now);
        frame();
    }
    static float scaleOf(engine::GameObject& object) { return object.transform().localScale().x; }

    testsupport::TempDir dir;
    std::optional<tonkerel::MainScene> main;
    std::unique_ptr<engine::Engine> engine;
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

}  // namespace
