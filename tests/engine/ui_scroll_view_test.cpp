// The scroll view: dragging, gliding to a stop, elastic and clamped edges, the normalised
// position, a linked slider, and rows' buttons that give way to a drag.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui_test_support.h"

namespace {

using engine::Vec2;

class UiScrollViewTest : public uitest::UiTest {
protected:
    UiScrollViewTest() {
        engine::GameObject& object = place("Scroll", canvasObject, {0, 0, 400, 600});
        object.addComponent<engine::UiImage>();
        object.addComponent<engine::RectMask>();
        scroll = object.addComponent<engine::ScrollView>();
        content = &engine::RectTransform::ensure(scene.createObject("Content", &object));
        setContentHeight(2000.0f);
        scroll->setContent(content);
    }
    void setContentHeight(float height) { content->stretchAcrossTop(height); }
    float offset() const { return content->anchoredPosition().y; }
    // Frames until the content stops moving, at most `limit`.
    int framesToRest(int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            const float before = offset();
            frame();
            if (offset() == before && scroll->velocity() == Vec2{0, 0}) return i;
        }
        return limit + 1;
    }

    engine::ScrollView* scroll = nullptr;
    engine::RectTransform* content = nullptr;
};

TEST_F(UiScrollViewTest, TheContentFollowsTheFingerThenGlidesToRest) {
    setContentHeight(20000.0f);
    drag({200, 100}, {200, 300}, 4);  // the drag starts 50 units in, past the threshold
    EXPECT_NEAR(offset(), 150.0f, 1e-3f) << "moved with the finger since the drag began";
    EXPECT_GT(scroll->velocity().y, 1000.0f);
    release({200, 300});
    const float released = offset();

    float lastStep = 1e9f;
    for (int i = 0; i < 10; ++i) {
        const float before = offset();
        frame();
        const float step = offset() - before;
        EXPECT_GT(step, 0.0f) << "still gliding";
        EXPECT_LT(step, lastStep) << "and slowing down";
        lastStep = step;
    }
    EXPECT_LE(framesToRest(), 600) << "comes to rest";
    EXPECT_GT(offset(), released + 300.0f);
    EXPECT_EQ(scroll->velocity(), (Vec2{0, 0}));
}

TEST_F(UiScrollViewTest, AFingerStopsAGlide) {
    setContentHeight(20000.0f);
    drag({200, 100}, {200, 300}, 4);
    release({200, 300});
    frames(3);
    press({200, 200});
    const float held = offset();
    frames(5);
    EXPECT_EQ(offset(), held);
    release({200, 200});
}

TEST_F(UiScrollViewTest, AnElasticEdgeGivesThenSpringsBack) {
    drag({200, 500}, {200, 100}, 8);  // pulling the top of the content down
    EXPECT_LT(offset(), -1.0f) << "it gives";
    EXPECT_GT(offset(), -350.0f) << "but less than the finger moved";
    release({200, 100});
    EXPECT_LE(framesToRest(120), 120);
    EXPECT_NEAR(offset(), 0.0f, 0.01f) << "back at the top";
}

TEST_F(UiScrollViewTest, AClampedEdgeHoldsFirm) {
    scroll->movement = engine::ScrollMovement::Clamped;
    drag({200, 500}, {200, 100}, 8);
    EXPECT_EQ(offset(), 0.0f);
    release({200, 100});

    scroll->setVerticalNormalizedPosition(0.0f);
    drag({200, 100}, {200, 500}, 8);
    EXPECT_FLOAT_EQ(offset(), 1400.0f) << "the bottom holds too";
    release({200, 500});
    frames(30);
    EXPECT_FLOAT_EQ(offset(), 1400.0f);
}

TEST_F(UiScrollViewTest, TheNormalisedPositionIsOneAtTheTop) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    scroll->setVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(offset(), 1400.0f) << "the content's bottom on the view's bottom";
    for (float value : {0.25f, 0.6f, 1.0f}) {
        scroll->setVerticalNormalizedPosition(value);
        EXPECT_NEAR(offset(), (1.0f - value) * 1400.0f, 1e-2f);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), value, 1e-5f);
    }

    Vec2 heard{-1, -1};
    scroll->onValueChanged.addListener([&heard](Vec2 v) { heard = v; });
    scroll->setContentPosition({0, 700});
    EXPECT_NEAR(heard.y, 0.5f, 1e-5f);

    setContentHeight(300.0f);
    scroll->setContentPosition({0, 0});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "content that fits sits up";
    scroll->setVerticalNormalizedPosition(0.0f);
    EXPECT_EQ(offset(), 0.0f) << "and has nowhere to go";
}

TEST_F(UiScrollViewTest, HorizontalScrollingStartsAtTheLeft) {
    scroll->horizontal = true;
    scroll->vertical = false;
    content->setAnchors({0, 0}, {0, 1});
    content->pivot = {0, 0.5f};
    content->sizeDelta = {1200, 0};
    content->setAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);

    drag({350, 300}, {50, 500}, 4);
    release({50, 500});
    EXPECT_LT(content->anchoredPosition().x, -100.0f) << "follows the finger to the left";
    EXPECT_EQ(content->anchoredPosition().y, 0.0f) << "and not up, as vertical is off";
    scroll->setHorizontalNormalizedPosition(1.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -800.0f) << "right edges lined up";
}

TEST_F(UiScrollViewTest, ALinkedSliderFollowsAndDrives) {
    engine::GameObject& bar = place("Bar", canvasObject, {420, 0, 40, 600});
    bar.addComponent<engine::UiImage>();
    auto* slider = bar.addComponent<engine::Slider>();
    slider->setDirection(engine::SliderDirection::BottomToTop);
    scroll->setVerticalSlider(slider);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "starts at the top with the content";

    scroll->setContentPosition({0, 350});
    EXPECT_NEAR(slider->value(), 0.75f, 1e-5f);

    press({440, 150});
    EXPECT_NEAR(offset(), 1050.0f, 1e-2f) << "a press on the bar moves the content";
    moveTo({440, 600});
    moveTo({440, 450});
    EXPECT_NEAR(offset(), 350.0f, 1e-2f);
    release({440, 450});
    frames(10);
    EXPECT_NEAR(offset(), 350.0f, 1e-2f) << "no glide after the slider let go";

    setContentHeight(600.0f);
    frame();
    EXPECT_FALSE(bar.activeSelf()) << "content that fits leaves nothing for the bar to show";
    setContentHeight(601.0f);
    frame();
    EXPECT_TRUE(bar.activeSelf());
}

TEST_F(UiScrollViewTest, ARowsButtonGivesWayToADrag) {
    int clicks = 0;
    engine::GameObject& row = place("Row", content->gameObject(), {0, 1800, 400, 200});
    button("Play", row, {0, 0, 400, 200}, &clicks);

    tap({200, 500});
    EXPECT_EQ(clicks, 1) << "a tap on the row's button clicks";
    drag({200, 500}, {200, 560}, 3);
    release({200, 560});
    EXPECT_EQ(clicks, 1) << "a drag that starts on it scrolls instead";
    EXPECT_GT(offset(), 10.0f);
}

// The wheel over the view, even over a row's button, scrolls it a step a notch within its ends;
// elsewhere it does nothing.
TEST_F(UiScrollViewTest, TheWheelScrollsTheViewUnderThePointer) {
    engine::GameObject& row = place("Row", content->gameObject(), {0, 1800, 400, 200});
    button("Play", row, {0, 0, 400, 200}, nullptr);
    const struct {
        Vec2 at;
        float notches;  // up (away from the player) is positive
        float offset;
    } turns[] = {
        {{200, 500}, -1.0f, 120.0f},   // down a notch: what is below comes up
        {{200, 300}, -0.5f, 180.0f},   // a touchpad's half notch
        {{200, 300}, 1.0f, 60.0f},     // back up
        {{200, 300}, 10.0f, 0.0f},     // held at the top
        {{200, 300}, -100.0f, 1400.0f}, // and at the bottom
        {{700, 300}, 5.0f, 1400.0f},   // beside the view: nothing
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.notches);
        input().turnWheel(screenOf(turn.at), {0.0f, turn.notches});
        frame();
        EXPECT_NEAR(offset(), turn.offset, 1e-3f);
        frame();
        EXPECT_NEAR(offset(), turn.offset, 1e-3f) << "and stays there";
    }
}

}  // namespace
