// The main menu at other window shapes: on a tall phone, a 16:9 one and a wide window the game
// canvas and the banner's scale by one rule, so the banner stays under the menu's bottom bar
// and the bar's row of settings stays in sight; on a notched phone the purse and the song list
// make room for the notch.
#include <gtest/gtest.h>

#include <string>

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
#include "tests/app/main_scene_fixture.h"

namespace {

// The object's rectangle in screen pixels, from the top.
engine::RectF onScreen(engine::GameObject& object) {
    engine::GameObject* root = &object;
    while (root->parent())
        root = root->parent();
    return root->getComponent<engine::Canvas>()->toScreen(
        engine::RectTransform::of(object)->rectInCanvas());
}

// The main scene on a first launch in a window of this shape, the menu shown for a frame.
class ScreenShapesTest : public scenetest::MainSceneFixture {
protected:
    void showMenuAt(engine::Vec2 shape, const tonkerel::MainSceneOptions& options = {}) {
        startEngine().input().screenSize = shape;
        buildScene(options);
        frame();
        main->menu->showMainMenu();
        frame();
    }
};

class BannerAtShapeTest : public ScreenShapesTest,
                          public ::testing::WithParamInterface<engine::Vec2> {};

TEST_P(BannerAtShapeTest, TheBannerKeepsUnderTheBottomBar) {
    const engine::Vec2 shape = GetParam();
    showMenuAt(shape);
    for (int i = 0; i < 9; ++i)
        frame();

    const tonkerel::HouseBannerStrip* banner = tonkerel::HouseAds::banner(*main->ads);
    ASSERT_TRUE(banner && banner->isVisible());
    const float wide = shape.x / shape.y > 9.0f / 16.0f + 0.001f ? 1.0f : 0.0f;
    EXPECT_EQ(main->field.scaler->matchWidthOrHeight, wide);
    EXPECT_EQ(banner->strip()->parent()->getComponent<engine::CanvasScaler>()->matchWidthOrHeight,
              wide);

    const engine::RectF strip = onScreen(*banner->strip());
    const engine::RectF bar = onScreen(*main->menuLayout.bottomBar);
    const engine::RectF ranks = onScreen(main->menuLayout.leaderboardButton->gameObject());
    EXPECT_GE(strip.y, bar.y + bar.h - 1.0f) << "the banner stays under the bar";
    EXPECT_LT(ranks.y + ranks.h, strip.y) << "the settings row is in sight";
    EXPECT_LE(ranks.x + ranks.w, shape.x);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BannerAtShapeTest,
                         ::testing::Values(engine::Vec2{540.0f, 960.0f},
                                           engine::Vec2{720.0f, 1280.0f},
                                           engine::Vec2{1280.0f, 720.0f},
                                           engine::Vec2{1080.0f, 2340.0f}),
                         [](const ::testing::TestParamInfo<engine::Vec2>& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

TEST_F(ScreenShapesTest, OnANotchedPhoneThePurseAndTheListMoveDownUnderABar) {
    tonkerel::MainSceneOptions notched;
    notched.screenHasNotch = true;
    showMenuAt({1125.0f, 2436.0f}, notched);

    const auto* header = main->menuLayout.topBar->getComponent<tonkerel::SafeAreaHeader>();
    ASSERT_NE(header->header(), nullptr);
    const engine::RectF bar = onScreen(*header->header());
    // The part of the 2436 pixels above the safe area's 102 + 2244.
    EXPECT_NEAR(bar.h, 90.0f, 1.0f);
    EXPECT_NEAR(bar.y, 0.0f, 0.5f);
    // Both hang from the screen's top edge without a notch.
    EXPECT_NEAR(onScreen(*main->menuLayout.topBar).y, bar.h, 0.5f);
    EXPECT_NEAR(onScreen(main->songMenu->gameObject()).y, bar.h, 0.5f);
    EXPECT_EQ(main->songMenu->gameObject().getComponent<tonkerel::SafeAreaHeader>(), nullptr)
        << "one bar for the strip";
}

}  // namespace
