// The sliding panel: it moves between the heights of its two anchors in 0.2 s, wakes a panel
// that starts inactive before it moves, and a re-show slides it down and up again.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "framework/sliding_popup.h"
#include "tests/support/test_engine.h"

namespace {

constexpr float kHidden = -300.0f;
constexpr float kShown = 200.0f;
constexpr float kStep = 0.05f;

class SlidingPopupTest : public ::testing::Test {
protected:
    // The panel starts as a scene would leave it: inactive, at the hidden height.
    SlidingPopupTest() {
        panel.setActive(false);
        popup = panel.addComponent<tonkerel::SlidingPopup>();
        popup->hiddenAnchor = &anchor("Hidden", kHidden);
        popup->shownAnchor = &anchor("Shown", kShown);
        test.frame();
    }

    engine::RectTransform& anchor(const char* name, float y) {
        return engine::RectTransform::ensure(
            engine::UiBuilder::place(canvas, name, {0.5f, 0.0f}, {0.0f, y}, {10.0f, 10.0f}));
    }
    void run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kStep)
            test.frame(kStep);
    }
    float y() { return engine::RectTransform::ensure(panel).anchoredPosition().y; }

    testsupport::TestEngine test;
    engine::GameObject& canvas = test.scene().createObject("Canvas");
    engine::GameObject& panel =
        engine::UiBuilder::place(canvas, "Panel", {0.5f, 0.0f}, {40.0f, kHidden}, {100.0f, 50.0f});
    tonkerel::SlidingPopup* popup = nullptr;
};

TEST_F(SlidingPopupTest, ShowWakesTheInactivePanelAndHideLeavesItUpAtTheHiddenHeight) {
    popup->showPopup();
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(popup->isShow());
    EXPECT_FLOAT_EQ(y(), kHidden) << "active before it moves";
    run(0.1f);
    EXPECT_GT(y(), kHidden);
    EXPECT_LT(y(), kShown);
    run(0.1f);
    EXPECT_FLOAT_EQ(y(), kShown);
    EXPECT_FLOAT_EQ(engine::RectTransform::ensure(panel).anchoredPosition().x, 40.0f)
        << "only the height moves";

    popup->hidePopup();
    EXPECT_FALSE(popup->isShow());
    run(0.2f);
    EXPECT_FLOAT_EQ(y(), kHidden);
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(SlidingPopupTest, ReShowSlidesDownPausesAndSlidesUpAgain) {
    popup->showPopup();
    run(0.2f);
    popup->ReShow();
    run(0.15f);
    EXPECT_FALSE(popup->isShow()) << "paused";
    EXPECT_LT(y(), kHidden + 25.0f) << "nearly down";
    run(0.05f);
    EXPECT_TRUE(popup->isShow()) << "on its way up again after the pause";
    run(0.2f);
    EXPECT_FLOAT_EQ(y(), kShown);

    // Hiding while a re-show waits keeps it hidden.
    popup->ReShow();
    run(0.1f);
    popup->hidePopup();
    run(0.4f);
    EXPECT_FALSE(popup->isShow());
    EXPECT_FLOAT_EQ(y(), kHidden);
}

}  // namespace
