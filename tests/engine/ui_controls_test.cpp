// Toggles and their groups, the sliding switch, and sliders dragged along their track.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/core/log.h"

#include "engine/ui/slider.h"
#include "engine/ui/switch.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "tests/engine/ui_test_support.h"

namespace {

using engine::Vec2;

class UiControlsTest : public uitest::UiTest {
protected:
    engine::Toggle* toggle(const char* name, const engine::RectF& rect) {
        engine::GameObject& object = place(name, canvasObject, rect);
        object.addComponent<engine::UiImage>();
        auto* made = object.addComponent<engine::Toggle>();
        made->setCheckmark(image("Mark", object, {0, 0, 10, 10}));
        return made;
    }
    engine::Slider* slider(const engine::RectF& rect, engine::SliderDirection direction) {
        engine::GameObject& object = place("Slider", canvasObject, rect);
        object.addComponent<engine::UiImage>();
        auto* made = object.addComponent<engine::Slider>();
        made->setDirection(direction);
        made->setFillRect(engine::RectTransform::of(place("Fill", object, {0, 0, 0, 0})));
        made->setHandleRect(engine::RectTransform::of(place("Handle", object, {0, 0, 20, 20})));
        made->onValueChanged.addListener([this](float v) { heard.push_back(v); });
        return made;
    }
    std::vector<float> heard;
};

TEST_F(UiControlsTest, AToggleFlipsOnClickAndShowsItsMark) {
    engine::Toggle* sound = toggle("Sound", {0, 0, 100, 100});
    std::vector<bool> states;
    sound->onValueChanged.addListener([&states](bool on) { states.push_back(on); });
    EXPECT_FALSE(sound->checkmark()->enabled()) << "set up off";

    tap({50, 50});
    EXPECT_TRUE(sound->isOn());
    EXPECT_TRUE(sound->checkmark()->enabled());
    tap({50, 50});
    sound->setIsOnWithoutNotify(true);
    sound->setIsOn(true);  // no change, no call
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_TRUE(sound->checkmark()->enabled());
}

TEST_F(UiControlsTest, AGroupKeepsOneToggleOn) {
    auto* group = canvasObject.addComponent<engine::ToggleGroup>();
    engine::Toggle* all = toggle("All", {0, 0, 100, 100});
    engine::Toggle* favourites = toggle("Favourites", {100, 0, 100, 100});
    engine::Toggle* search = toggle("Search", {200, 0, 100, 100});
    all->setIsOn(true);
    for (engine::Toggle* t : {all, favourites, search})
        t->setGroup(group);
    std::vector<bool> allHeard;
    all->onValueChanged.addListener([&allHeard](bool on) { allHeard.push_back(on); });

    tap({150, 50});
    EXPECT_FALSE(all->isOn());
    EXPECT_TRUE(favourites->isOn());
    EXPECT_EQ(group->activeToggle(), favourites);
    EXPECT_EQ(allHeard, (std::vector<bool>{false})) << "the one turned off hears of it";

    tap({150, 50});
    EXPECT_TRUE(favourites->isOn()) << "clicking the one that is on leaves it on";
    group->allowSwitchOff = true;
    tap({150, 50});
    EXPECT_FALSE(group->anyTogglesOn());

    search->setIsOn(true);
    favourites->setIsOn(true);
    EXPECT_FALSE(search->isOn()) << "turning one on from code works the same";
    scene.destroyImmediate(favourites->gameObject());
    EXPECT_EQ(group->toggles().size(), 2u) << "a destroyed toggle leaves its group";
}

TEST_F(UiControlsTest, TheSwitchKnobSlidesOverItsTime) {
    engine::GameObject& object = place("Vibration", canvasObject, {0, 0, 120, 60});
    auto* track = object.addComponent<engine::UiImage>();
    auto* vibration = object.addComponent<engine::Switch>();
    engine::GameObject& knob = place("Knob", object, {0, 0, 50, 50});
    const engine::Color off{0.5f, 0.5f, 0.5f, 1}, on{0, 1, 0, 1};
    vibration->setKnob(engine::RectTransform::of(knob), -30.0f, 30.0f);
    vibration->setBackground(track, off, on);
    auto knobX = [&knob] { return engine::RectTransform::of(knob)->anchoredPosition().x; };
    EXPECT_FLOAT_EQ(knobX(), -30.0f) << "placed at once when set up";

    tap({60, 30});  // the click lands in the release frame, which moves it once
    EXPECT_TRUE(vibration->isOn());
    EXPECT_TRUE(vibration->isSliding());
    float last = knobX();
    EXPECT_GT(last, -30.0f);
    EXPECT_LT(last, 30.0f);
    const int framesLeft = static_cast<int>(engine::Switch::kSlideSeconds * 60.0f + 0.5f) - 1;
    for (int i = 0; i < framesLeft - 1; ++i) {
        frame();
        EXPECT_GT(knobX(), last) << "keeps moving towards on";
        last = knobX();
    }
    EXPECT_LT(knobX(), 30.0f) << "one frame short of 0.15 s it is not there yet";
    frame();
    EXPECT_FLOAT_EQ(knobX(), 30.0f);
    EXPECT_EQ(track->color, on);
    EXPECT_FALSE(vibration->isSliding());

    vibration->setIsOn(false);
    frames(3);
    EXPECT_GT(knobX(), -30.0f) << "from code it slides as well";
    frames(10);
    EXPECT_FLOAT_EQ(knobX(), -30.0f);
}

TEST_F(UiControlsTest, ASliderFollowsTheFingerAlongItsTrack) {
    engine::Slider* volume = slider({100, 100, 400, 40}, engine::SliderDirection::LeftToRight);
    volume->setRange(0.0f, 10.0f);

    press({200, 120});
    EXPECT_FLOAT_EQ(volume->value(), 2.5f) << "a press sets the value where it lands";
    moveTo({420, 130});
    moveTo({600, 500});  // past the end, and off the track
    EXPECT_FLOAT_EQ(volume->value(), 10.0f);
    release({600, 500});
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 8.0f, 10.0f}));
    const engine::RectTransform* handle =
        engine::RectTransform::of(*volume->gameObject().findChild("Handle"));
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 1.0f);
    EXPECT_FLOAT_EQ(engine::RectTransform::of(*volume->gameObject().findChild("Fill"))->anchorMax.x,
                    1.0f);

    volume->setWholeNumbers(true);
    heard.clear();
    drag({100, 120}, {233, 120}, 3);
    release({233, 120});
    EXPECT_FLOAT_EQ(volume->value(), 3.0f) << "3.325 rounds to 3";
    for (float v : heard)
        EXPECT_FLOAT_EQ(v, static_cast<float>(static_cast<int>(v)));
}

TEST_F(UiControlsTest, VerticalAndReversedSlidersMeasureFromTheirStart) {
    engine::Slider* up = slider({0, 0, 40, 400}, engine::SliderDirection::BottomToTop);
    press({20, 300});
    EXPECT_FLOAT_EQ(up->value(), 0.75f);
    release({20, 300});
    EXPECT_FLOAT_EQ(engine::RectTransform::of(*up->gameObject().findChild("Fill"))->anchorMax.y,
                    0.75f);

    up->setDirection(engine::SliderDirection::TopToBottom);
    press({20, 300});
    EXPECT_FLOAT_EQ(up->value(), 0.25f);
    release({20, 300});
    const engine::RectTransform* fill =
        engine::RectTransform::of(*up->gameObject().findChild("Fill"));
    EXPECT_FLOAT_EQ(fill->anchorMin.y, 0.75f) << "the fill hangs from the top";
    EXPECT_FLOAT_EQ(fill->anchorMax.y, 1.0f);
}

TEST_F(UiControlsTest, SliderValuesFromCodeAreCheckedAndRangesTurnedRound) {
    engine::LogCapture log;
    engine::Slider* speed = slider({0, 0, 400, 40}, engine::SliderDirection::LeftToRight);
    speed->setRange(5.0f, 1.0f);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "backwards"));
    EXPECT_FLOAT_EQ(speed->minValue(), 1.0f);
    EXPECT_FLOAT_EQ(speed->value(), 1.0f) << "the old value was clamped into the new range";
    speed->setValue(99.0f);
    EXPECT_FLOAT_EQ(speed->value(), 5.0f);
    speed->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(speed->value(), 1.0f);
    speed->setValueWithoutNotify(3.0f);
    EXPECT_FLOAT_EQ(speed->normalizedValue(), 0.5f);
    EXPECT_EQ(heard, (std::vector<float>{1.0f, 5.0f, 1.0f}));
}

}  // namespace
