// The main menu at other window shapes: on a tall phone, a 16:9 one and a wide window the game
// canvas and the banner's scale by one rule, so the banner stays under the menu's bottom bar
// and the bar's row of settings stays in sight; on a notched phone the purse and the song list
// make room for the notch.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/main_scene.h"
#include "app/song_menu_panel.h"
#include "engagement/house_ads.h"
#include "engagement/house_banner_strip.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "screens/main_menu_controller.h"
#include "screens/safe_area_header.h"
#include "tests/support/temp_dir.h"

namespace {

// The object's rectangle in screen pixels, from the top.
engine::RectF onScreen(engine::GameObject& object) {
    engine::GameObject* root = &object;
    while (root->parent())
        root = root->parent();
    return root->getComponent<engine::Canvas>()->toScreen(
        engine::RectTransform::of(object)->rectInCanvas());
}

TEST(ScreenShapesTest, TheBannerKeepsUnderTheBottomBarAtEveryShape) {
    const engine::Vec2 shapes[] = {
        {540.0f, 960.0f}, {720.0f, 1280.0f}, {1280.0f, 720.0f}, {1080.0f, 2340.0f}};
    for (const engine::Vec2 shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.x << "x" << shape.y);
        testsupport::TempDir dir;
        std::optional<tonkerel::MainScene> main;
        engine::EngineOptions options;
        options.dataFolder = dir.path() / "data";
        auto engine = std::make_unique<engine::Engine>(options);
        engine->input().screenSize = shape;
        main.emplace(*engine, tonkerel::MainSceneOptions{});
        engine->runFrame(1.0f / 60.0f);
        main->menu->showMainMenu();
        for (int i = 0; i < 10; ++i)
            engine->runFrame(1.0f / 60.0f);

        const tonkerel::HouseBannerStrip* banner = tonkerel::HouseAds::banner(*main->ads);
        ASSERT_TRUE(banner && banner->isVisible());
        const float wide = shape.x / shape.y > 9.0f / 16.0f + 0.001f ? 1.0f : 0.0f;
        EXPECT_EQ(main->field.scaler->matchWidthOrHeight, wide);
        EXPECT_EQ(
            banner->strip()->parent()->getComponent<engine::CanvasScaler>()->matchWidthOrHeight,
            wide);

        const engine::RectF strip = onScreen(*banner->strip());
        const engine::RectF bar = onScreen(*main->menuLayout.bottomBar);
        const engine::RectF ranks = onScreen(main->menuLayout.leaderboardButton->gameObject());
        EXPECT_GE(strip.y, bar.y + bar.h - 1.0f) << "the banner stays under the bar";
        EXPECT_LT(ranks.y + ranks.h, strip.y) << "the settings row is in sight";
        EXPECT_LE(ranks.x + ranks.w, shape.x);

        engine.reset();
        main.reset();
    }
}

TEST(ScreenShapesTest, OnANotchedPhoneThePurseAndTheListMoveDownUnderABar) {
    testsupport::TempDir dir;
    std::optional<tonkerel::MainScene> main;
    engine::EngineOptions options;
    options.dataFolder = dir.path() / "data";
    auto engine = std::make_unique<engine::Engine>(options);
    engine->input().screenSize = {1125.0f, 2436.0f};
    tonkerel::MainSceneOptions sceneOptions;
    sceneOptions.screenHasNotch = true;
    main.emplace(*engine, sceneOptions);
    engine->runFrame(1.0f / 60.0f);
    main->menu->showMainMenu();
    engine->runFrame(1.0f / 60.0f);

    const auto* header = main->menuLayout.topBar->getComponent<tonkerel::SafeAreaHeader>();
    ASSERT_NE(header->header(), nullptr);
    const engine::RectF bar = onScreen(*header->header());
    // The part of the 2436 pixels above the safe area's 102 + 2244.
    EXPECT_NEAR(bar.h, 90.0f, 1.0f);
    EXPECT_NEAR(bar.y, 0.0f, 0.5f);
    // Both hang from the screen's top edge without a notch.
    EXPECT_NEAR(onScreen(*main->menuLayout.topBar).y, bar.h, 0.5f);
    EXPECT_NEAR(onScreen(main->songMenu->gameObject()).y, bar.h, 0.5f);
    EXPECT_EQ(main->songMenu->gameObject().getComponent<tonkerel::SafeAreaHeader>()->header(),
              nullptr);
    engine.reset();
    main.reset();
}

}  // namespace
