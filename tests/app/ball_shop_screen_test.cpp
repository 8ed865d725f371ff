// The laid-out ball shop on the real game screen: hidden at start, a grid of named cards that
// fit the screen and show their states, real taps that refuse, buy, click and close, a backdrop
// that keeps touches off the menu under it, and a badge by the start control that follows the
// player's pick.
#include "app/ball_shop_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ball_badge.h"
#include "app/play_field.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "progress/game_data_manager.h"
#include "screens/ball_item_view.h"
#include "screens/ball_shop_controller.h"
#include "tests/gameplay/game_audio_test_support.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::BallItemView;
using tonkerel::BallShopScreen;
using tonkerel::BallSkin;

class BallShopScreenTest : public ::testing::Test {
protected:
    BallShopScreenTest() {
        test.writeContent("bg_music_data.json", R"({"notes": [[{"note_id": 60, "length": 250}]]})");
        test.engine().input().screenSize = {1080.0f, 1920.0f};
        field = tonkerel::PlayField::build(test.scene());
        hub = field.hub;
        // The menu under the shop, as one control over the whole screen.
        engine::GameObject& menu = test.scene().createObject("Menu", field.canvas);
        engine::RectTransform::ensure(menu).stretchToFill();
        menu.addComponent<engine::UiImage>();
        menu.addComponent<engine::Button>()->onClick.addListener([this] { ++menuTaps; });
        screen = BallShopScreen::build(*field.canvas, *hub, field.audio);
        screen.shop->showToast = [this](const std::string& text) { toasts.push_back(text); };
        engine::GameObject* container = field.canvas->findChild("GameContainer");
        badge = &tonkerel::BallBadge::build(*container, "StartBall", {0.5f, 0.0f},
                                            {-230.0f, 300.0f}, 84.0f);
        badge->follow(*screen.shop);
        field.controller->addObserver(&notes);
        test.frame();
    }
    ~BallShopScreenTest() override { field.controller->removeObserver(&notes); }

    engine::RectF rectOf(const engine::GameObject& object) const {
        return engine::RectTransform::of(const_cast<engine::GameObject&>(object))->rectInCanvas();
    }
    // A finger down and up on the middle of `target` (or at a canvas point), as the player would.
    void tapAt(engine::Vec2 canvasPoint) {
        const float scale = field.canvas->getComponent<engine::Canvas>()->scaleFactor();
        engine::Input& input = test.engine().input();
        input.pressTouch(3, canvasPoint * scale, test.engine().time().time());
        test.frame();
        input.releaseTouch(3, canvasPoint * scale, test.engine().time().time());
        test.frame();
    }
    void tapOn(const std::string& name) {
        engine::GameObject* target = test.scene().find(name);
        ASSERT_NE(target, nullptr) << name << " is not shown";
        const engine::RectF r = rectOf(*target);
        tapAt({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    }
    BallItemView& card(int ballId) {
        engine::GameObject* object = test.scene().find(BallShopScreen::itemName(ballId));
        EXPECT_NE(object, nullptr) << ballId;
        return *object->getComponent<BallItemView>();
    }
    std::size_t clicks() { return notes.take().size(); }

    testsupport::TestEngine test;
    tonkerel::PlayField field;
    tonkerel::GameDataManager* hub = nullptr;
    BallShopScreen screen;
    tonkerel::BallBadge* badge = nullptr;
    gameaudiotest::NoteRecorder notes;
    std::vector<std::string> toasts;
    int menuTaps = 0;
};

TEST_F(BallShopScreenTest, HiddenAtStartThenEveryBallOnACardThatFitsTheScreen) {
    EXPECT_FALSE(screen.root->activeSelf());
    EXPECT_EQ(test.scene().find(BallShopScreen::kCloseName), nullptr);
    EXPECT_EQ(screen.shop->item(0), nullptr) << "the cards are made when the shop first shows";

    hub->addDiamond(35);
    screen.shop->showSelectedBallMenu();
    test.frame();
    EXPECT_EQ(screen.diamondText->text(), "35");
    ASSERT_NE(test.scene().find(BallShopScreen::kCloseName), nullptr);

    const engine::RectF canvas = rectOf(*field.canvas);
    const engine::RectF header = rectOf(*screen.root->findChild("Header"));
    std::vector<engine::RectF> cards;
    for (int id = 0; id < static_cast<int>(BallShopScreen::kBallPrices.size()); ++id) {
        const engine::RectF r = rectOf(card(id).gameObject());
        EXPECT_GE(r.x, canvas.x) << id;
        EXPECT_LE(r.x + r.w, canvas.x + canvas.w) << id;
        EXPECT_LE(r.y + r.h, header.y) << id << " is under the header";
        EXPECT_GE(r.y, canvas.y) << id << " is off the bottom";
        for (const engine::RectF& o : cards) {
            const bool apart =
                r.x >= o.x + o.w || o.x >= r.x + r.w || r.y >= o.y + o.h || o.y >= r.y + r.h;
            EXPECT_TRUE(apart) << id << " overlaps another card";
        }
        cards.push_back(r);
    }

    EXPECT_EQ(card(0).parts().label->text(), "Selected");
    EXPECT_TRUE(card(0).parts().selectedFrame->activeInHierarchy());
    EXPECT_EQ(card(1).parts().tag->text(), "Free");
    EXPECT_FALSE(card(1).parts().lockOverlay->activeInHierarchy());
    EXPECT_EQ(card(2).parts().label->text(), "Locked");
    EXPECT_TRUE(card(2).parts().lockOverlay->activeInHierarchy());
    EXPECT_EQ(card(2).parts().price->text(), "20");
    EXPECT_FALSE(card(2).parts().selectedFrame->activeInHierarchy());
}

TEST_F(BallShopScreenTest, TapsRefuseBuyAndCloseWhileTheMenuUnderneathHearsNothing) {
    EXPECT_EQ(badge->shown(), BallSkin::forBall(0));
    hub->addDiamond(20);
    screen.shop->showSelectedBallMenu();
    test.frame();
    clicks();

    tapOn("Ball3");  // 50 diamonds
    EXPECT_EQ(toasts, std::vector<std::string>{"Not enough diamond!"});
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(card(3).parts().label->text(), "Locked");

    tapOn("Ball2");  // 20 diamonds
    EXPECT_EQ(screen.diamondText->text(), "0");
    EXPECT_EQ(hub->getBallSelected(), 2);
    EXPECT_EQ(card(2).parts().label->text(), "Selected");
    EXPECT_EQ(card(0).parts().tag->text(), "Owned");
    EXPECT_EQ(badge->shown(), BallSkin::forBall(2)) << "the badge by the start control follows";
    EXPECT_EQ(clicks(), 1u);

    // The ball in use: the click and nothing more.
    tapOn("Ball2");
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(hub->getBallSelected(), 2);
    EXPECT_EQ(toasts.size(), 1u);

    // Empty grid, header and hint: none of it reaches the menu.
    tapAt({320.0f, 60.0f});
    tapAt({320.0f, 1100.0f});
    tapAt({600.0f, 300.0f});
    EXPECT_EQ(menuTaps, 0);

    tapOn(BallShopScreen::kCloseName);
    EXPECT_FALSE(screen.shop->isShowSelectedBallMenu());
    EXPECT_EQ(test.scene().find("Ball2"), nullptr);
    tapAt({320.0f, 60.0f});
    EXPECT_EQ(menuTaps, 1) << "closed, the shop lets touches through";
}

}  // namespace
