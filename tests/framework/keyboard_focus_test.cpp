// Keyboard focus: Tab goes through what a click could reach in reading order and Return presses
// it, or the screen's default; a dialog's backdrop keeps the keys to the dialog, and one without
// a main choice waits for Tab; a text field being typed in keeps Space, Return and the arrows;
// a click hides the ring and moves the focus; a focus list takes Up and Down.
#include "framework/keyboard_focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "framework/focus_default.h"
#include "framework/focus_list.h"
#include "tests/engine/ui_test_support.h"

namespace {

using engine::Key;
using tonkerel::KeyboardFocus;

// Rows of a list that only count what is asked of them.
class CountingList : public tonkerel::FocusList {
public:
    bool hasFocusRows() const override { return true; }
    bool moveFocus(int rows) override {
        row += rows;
        return true;
    }
    bool pressFocused() override {
        ++presses;
        return true;
    }
    engine::GameObject* focusedRow() override { return &gameObject(); }
    void focusRowAt(const engine::GameObject&) override {}
    int row = 0;
    int presses = 0;
};

class KeyboardFocusTest : public uitest::UiTest {
protected:
    KeyboardFocusTest() {
        focus = scene.createObject("KeyboardFocus").addComponent<KeyboardFocus>();
        // One line of three, not quite level, the last one reaching highest; then a wide one.
        add("Left", {40, 900, 150, 80});
        add("Right", {440, 900, 150, 100});
        add("Middle", {240, 890, 150, 80});
        add("Wide", {40, 500, 560, 100})->gameObject().addComponent<tonkerel::FocusDefault>();
        // A sheet waiting below the screen is out of reach.
        add("Below", {40, -300, 560, 100});
        frame();
    }
    engine::Button* add(const std::string& name, const engine::RectF& rect,
                        engine::GameObject* parent = nullptr) {
        engine::Button* made = button(name, parent ? *parent : canvasObject, rect, nullptr);
        made->onClick.addListener([this, name] { pressed.push_back(name); });
        return made;
    }
    void key(Key key) {
        input().pressKey(key, now());
        frame();
        input().releaseKey(key, now());
        frame();
    }
    std::string focusedName() const {
        return focus->focused() ? focus->focused()->gameObject().name() : "";
    }
    bool ringAround(const std::string& name) const {
        const tonkerel::FocusRing* ring = focus->ring();
        return ring && ring->gameObject().activeInHierarchy() && ring->target() &&
               ring->target()->name() == name;
    }

    KeyboardFocus* focus = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(KeyboardFocusTest, TabGoesInReadingOrderAndSpaceOrReturnPressTheFocusedControl) {
    EXPECT_EQ(focusedName(), "Wide") << "the screen's default has it first";
    EXPECT_TRUE(ringAround("Wide"));
    key(Key::Return);
    EXPECT_EQ(pressed, std::vector<std::string>{"Wide"});

    const struct {
        Key key;
        bool shift;
        const char* then;
    } steps[] = {
        {Key::Tab, false, "Left"},   {Key::Tab, false, "Middle"}, {Key::Tab, false, "Right"},
        {Key::Tab, false, "Wide"},   {Key::Tab, true, "Right"},   {Key::Up, false, "Middle"},
        {Key::Down, false, "Right"}, {Key::Left, false, "Right"}, {Key::Down, false, "Wide"},
    };
    for (const auto& step : steps) {
        if (step.shift) input().pressKey(Key::Shift, now());
        key(step.key);
        if (step.shift) input().releaseKey(Key::Shift, now());
        EXPECT_EQ(focusedName(), step.then) << engine::keyName(step.key);
        EXPECT_TRUE(ringAround(step.then));
    }
    // A quick Shift+Tab: the Shift lets go in the very frame the Tab goes down.
    input().pressKey(Key::Shift, now());
    frame();
    const double at = now();
    input().pressKey(Key::Tab, at);
    input().releaseKey(Key::Tab, at + 0.01);
    input().releaseKey(Key::Shift, at + 0.02);
    frames(2);
    EXPECT_EQ(focusedName(), "Right");

    key(Key::Tab);
    key(Key::Tab);
    key(Key::Space);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Wide", "Left"}));

    // While the touch guard holds the UI, the keys do nothing either.
    events->setEventsEnabled(false);
    key(Key::Return);
    key(Key::Tab);
    EXPECT_EQ(pressed.size(), 2u);
    EXPECT_EQ(focusedName(), "Left");
}

TEST_F(KeyboardFocusTest, ADialogOverTheScreenKeepsTheKeysUntilItCloses) {
    key(Key::Tab);
    ASSERT_EQ(focusedName(), "Left");
    // The dialog's backdrop takes every touch; a button the size of the screen is a backdrop
    // too, never a stop.
    engine::GameObject& dialog = place("Dialog", canvasObject, {0, 0, 640, 1138});
    dialog.addComponent<engine::UiImage>();
    add("Mask", {0, 0, 640, 1138}, &dialog);
    add("No", {60, 300, 200, 80}, &dialog);
    engine::Button* yes = add("Yes", {380, 300, 200, 80}, &dialog);
    frames(KeyboardFocus::kIdleLookFrames);
    EXPECT_EQ(focusedName(), "") << "without a main choice nothing has it until Tab";
    key(Key::Return);
    EXPECT_TRUE(pressed.empty());

    yes->gameObject().addComponent<tonkerel::FocusDefault>();
    frames(KeyboardFocus::kIdleLookFrames);
    EXPECT_EQ(focusedName(), "Yes");

    for (const char* then : {"No", "Yes", "No"}) {
        key(Key::Tab);
        EXPECT_EQ(focusedName(), then);
    }
    key(Key::Return);
    EXPECT_EQ(pressed, std::vector<std::string>{"No"});

    dialog.setActive(false);
    frames(KeyboardFocus::kIdleLookFrames);
    EXPECT_EQ(focusedName(), "Wide") << "back to the screen's own default";
}

TEST_F(KeyboardFocusTest, ATextFieldBeingTypedInKeepsItsKeysAndTabLeavesIt) {
    engine::GameObject& object = place("Field", canvasObject, {40, 1000, 560, 80});
    object.addComponent<engine::UiImage>();
    auto* field = object.addComponent<engine::InputField>();
    field->setTextComponent(place("Text", object, {0, 0, 560, 80}).addComponent<engine::Text>());
    frame();

    key(Key::Tab);  // from the default at the bottom round to the field at the top
    EXPECT_EQ(focusedName(), "Field");
    EXPECT_TRUE(field->isFocused()) << "stepped onto, it is typed in at once";

    input().pressKey(Key::Space, now());
    input().typeText("a b");
    frame();
    input().releaseKey(Key::Space, now());
    key(Key::Down);
    key(Key::Return);
    EXPECT_EQ(field->text(), "a b");
    EXPECT_FALSE(field->isFocused()) << "Return ends the typing";
    EXPECT_TRUE(pressed.empty()) << "and presses nothing";
    EXPECT_EQ(focusedName(), "Field");

    key(Key::Return);
    EXPECT_TRUE(field->isFocused()) << "pressed, the field is typed in again";
    key(Key::Tab);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(focusedName(), "Left");
}

TEST_F(KeyboardFocusTest, AClickOfThePointerHidesTheRingAndTakesTheFocusWithIt) {
    tap({515, 950});
    EXPECT_EQ(pressed, std::vector<std::string>{"Right"});
    EXPECT_EQ(focusedName(), "Right");
    EXPECT_FALSE(focus->ringShown());
    EXPECT_FALSE(focus->ring()->gameObject().activeSelf());

    key(Key::Return);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Right", "Right"}));
    EXPECT_TRUE(ringAround("Right")) << "a key shows the ring again";
}

TEST_F(KeyboardFocusTest, AFocusListTakesUpAndDownAndTheArrowsLeadIntoIt) {
    engine::GameObject& area = place("List", canvasObject, {40, 100, 560, 350});
    area.addComponent<engine::UiImage>();
    add("Row", {0, 0, 560, 100}, &area);  // the list's own, never a stop
    auto* list = area.addComponent<CountingList>();
    frame();

    key(Key::Down);
    EXPECT_EQ(focusedName(), "List") << "into the list, on the row it holds";
    EXPECT_EQ(list->row, 0);
    key(Key::Down);
    key(Key::Down);
    key(Key::Up);
    EXPECT_EQ(list->row, 1);
    EXPECT_TRUE(ringAround("List"));
    key(Key::Return);
    EXPECT_EQ(list->presses, 1);

    // Held, Down goes on by itself after a moment, and stops with the key.
    input().pressKey(Key::Down, now());
    frames(20);
    EXPECT_EQ(list->row, 2) << "a third of a second: one row";
    frames(38);  // to 0.97 s: repeats at 0.40, 0.46 ... 0.94 s
    EXPECT_EQ(list->row, 2 + 10) << "then a row every 0.06 s";
    input().releaseKey(Key::Down, now());
    frames(20);
    EXPECT_EQ(list->row, 12) << "let go, it stops";
    EXPECT_TRUE(pressed.empty());

    for (const char* then : {"Left", "Middle", "Right", "Wide", "List"}) {
        key(Key::Tab);
        EXPECT_EQ(focusedName(), then);
    }
}

}  // namespace
