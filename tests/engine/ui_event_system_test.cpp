// Pointer dispatch: the top-most raycast target takes the finger, clicks need a release over the
// pressed control, drags keep their control, and switching events off ends presses unclicked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/pointer_handler.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_test_support.h"

namespace {

using engine::Vec2;

// Writes every event it hears into a journal, with the position in canvas units.
class Listener : public engine::Component, public engine::PointerHandler {
public:
    Listener(std::vector<std::string>& journal, bool drags) : journal_(journal), drags_(drags) {}

    bool handlesPress() const override { return true; }
    bool handlesDrag() const override { return drags_; }
    void onPointerDown(const engine::PointerEvent& e) override { note("down", e); }
    void onPointerUp(const engine::PointerEvent& e) override { note("up", e); }
    void onPointerClick(const engine::PointerEvent& e) override { note("click", e); }
    void onBeginDrag(const engine::PointerEvent& e) override { note("begin", e); }
    void onDrag(const engine::PointerEvent& e) override { note("drag", e); }
    void onEndDrag(const engine::PointerEvent& e) override { note("end", e); }

    Vec2 lastPosition{0, 0};
    Vec2 lastDelta{0, 0};

private:
    void note(const char* what, const engine::PointerEvent& e) {
        journal_.push_back(gameObject().name() + ":" + what);
        lastPosition = e.position;
        lastDelta = e.delta;
    }
    std::vector<std::string>& journal_;
    bool drags_;
};

class UiEventSystemTest : public uitest::UiTest {
protected:
    Listener* listener(const std::string& name, engine::GameObject& parent,
                       const engine::RectF& rect, bool drags = false) {
        engine::GameObject& object = place(name, parent, rect);
        object.addComponent<engine::UiImage>();
        return object.addComponent<Listener>(journal, drags);
    }
    using Journal = std::vector<std::string>;
    Journal journal;
};

TEST_F(UiEventSystemTest, TheTopMostTargetTakesThePress) {
    listener("Back", canvasObject, {0, 0, 300, 300});
    Listener* front = listener("Front", canvasObject, {100, 100, 300, 300});
    listener("Child", front->gameObject(), {0, 0, 50, 50});
    // A label over the front one that the pointer goes through.
    auto* label = place("Label", canvasObject, {0, 0, 640, 600}).addComponent<engine::Text>();
    label->setText("over everything");

    tap({50, 50});
    tap({200, 200});
    tap({120, 120});
    EXPECT_EQ(journal, (Journal{"Back:down", "Back:up", "Back:click", "Front:down", "Front:up",
                                "Front:click", "Child:down", "Child:up", "Child:click"}));

    journal.clear();
    label->raycastTarget = true;
    tap({200, 200});
    EXPECT_TRUE(journal.empty()) << "a hit label with no control above it swallows the tap";
}

TEST_F(UiEventSystemTest, ALaterCanvasSitsOverAnEarlierOne) {
    engine::GameObject& popupObject = scene.createObject("Popup");
    popupObject.addComponent<engine::CanvasScaler>();
    auto* popup = popupObject.addComponent<engine::Canvas>();
    listener("Menu", canvasObject, {0, 0, 300, 300});
    listener("Dialog", popupObject, {0, 0, 300, 300});
    tap({10, 10});
    EXPECT_EQ(journal.front(), "Dialog:down");

    journal.clear();
    popup->sortOrder = -1;
    tap({10, 10});
    EXPECT_EQ(journal.front(), "Menu:down") << "a lower sort order goes under";
}

TEST_F(UiEventSystemTest, PressEventsReachTheControlAboveTheHitGraphic) {
    int clicks = 0;
    engine::Button* play = button("Play", canvasObject, {100, 100, 200, 80}, &clicks);
    engine::UiImage* icon = image("Icon", play->gameObject(), {10, 10, 30, 30});
    EXPECT_EQ(canvas->raycast({115, 115}), icon);
    tap({115, 115});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventSystemTest, AClickNeedsTheReleaseOverThePressedButton) {
    int clicks = 0;
    engine::Button* play = button("Play", canvasObject, {100, 100, 200, 80}, &clicks);
    auto* look = play->gameObject().getComponent<engine::UiImage>();

    press({150, 140});
    EXPECT_TRUE(play->isPressed());
    EXPECT_EQ(look->tint, play->pressedColor);
    release({150, 140});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(look->tint, play->normalColor);

    press({150, 140});
    moveTo({400, 400});
    release({400, 400});
    EXPECT_EQ(clicks, 1) << "released outside";
    EXPECT_FALSE(play->isPressed());

    press({400, 400});
    moveTo({150, 140});
    release({150, 140});
    EXPECT_EQ(clicks, 1) << "pressed outside";

    play->setInteractable(false);
    EXPECT_EQ(look->tint, play->disabledColor);
    tap({150, 140});
    EXPECT_EQ(clicks, 1) << "not interactable";
    EXPECT_EQ(look->tint, play->disabledColor) << "a press does not show on a disabled button";
}

TEST_F(UiEventSystemTest, NoClickWhileEventsAreOffOrWhenSwitchedOffMidPress) {
    int clicks = 0;
    engine::Button* play = button("Play", canvasObject, {100, 100, 200, 80}, &clicks);

    events->setEventsEnabled(false);
    tap({150, 140});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(play->isPressed());
    events->setEventsEnabled(true);

    press({150, 140});
    EXPECT_TRUE(play->isPressed());
    events->setEventsEnabled(false);
    EXPECT_FALSE(play->isPressed()) << "the press ends at once";
    events->setEventsEnabled(true);
    release({150, 140});
    EXPECT_EQ(clicks, 0) << "a finger that was down when events went off stays ignored";

    tap({150, 140});
    EXPECT_EQ(clicks, 1) << "the next tap works";
}

TEST_F(UiEventSystemTest, ADragKeepsItsControlAndTakesThePressFromAnother) {
    Listener* list = listener("List", canvasObject, {0, 0, 600, 600}, true);
    listener("Row", list->gameObject(), {0, 100, 600, 100});

    press({100, 150});
    moveTo({100, 152});  // under the threshold: still a press
    moveTo({100, 250});
    moveTo({700, 900});  // far outside, still the list's
    EXPECT_NEAR(list->lastPosition.x, 700.0f, 1e-3f) << "positions are in canvas units";
    EXPECT_NEAR(list->lastDelta.y, 650.0f, 1e-3f);
    release({700, 900});
    EXPECT_EQ(journal,
              (Journal{"Row:down", "Row:up", "List:begin", "List:drag", "List:drag", "List:end"}))
        << "the row's press is handed over without a click";
}

TEST_F(UiEventSystemTest, SwitchingOffEndsADrag) {
    listener("List", canvasObject, {0, 0, 600, 600}, true);
    drag({100, 100}, {100, 300}, 2);
    events->setEventsEnabled(false);
    EXPECT_EQ(journal.back(), "List:end");
    EXPECT_EQ(events->dragTarget(0), nullptr);
}

TEST_F(UiEventSystemTest, FingersAreTrackedApart) {
    int clicks = 0;
    button("Left", canvasObject, {0, 0, 100, 100}, &clicks);
    button("Right", canvasObject, {300, 0, 100, 100}, &clicks);
    press({50, 50}, 0);
    press({350, 50}, 1);
    release({350, 50}, 1);
    EXPECT_EQ(clicks, 1);
    release({50, 50}, 0);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiEventSystemTest, TellsAFingerOverTheUiFromOneOverTheBoard) {
    image("Pause", canvasObject, {0, 1000, 100, 100});
    auto* hint = image("Hint", canvasObject, {200, 200, 100, 100});
    hint->raycastTarget = false;
    input().pressTouch(0, screenOf({50, 1050}), now());
    input().pressTouch(1, screenOf({250, 250}), now());
    input().pressTouch(2, screenOf({500, 500}), now());
    // Asked before the event system's step, as the board's own touch handling may be.
    test.engine().input().beginFrame();
    EXPECT_TRUE(events->isPointerOverUi(0));
    EXPECT_FALSE(events->isPointerOverUi(1)) << "not a raycast target";
    EXPECT_FALSE(events->isPointerOverUi(2));
    EXPECT_FALSE(events->isPointerOverUi(7)) << "no such finger";
    EXPECT_EQ(events->raycast(screenOf({50, 1050})).canvas, canvas);
}

}  // namespace
