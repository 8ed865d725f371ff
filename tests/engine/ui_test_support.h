// A small UI scene for the UI tests: a canvas with the standard scaler on a 1080 x 1920 screen
// (1.6875 pixels per canvas unit, so unit mix-ups show), an event system, helpers that place
// rectangles by their canvas corner, and a finger that presses, moves and lifts in canvas units.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_engine.h"

namespace uitest {

inline constexpr float kScale = 1080.0f / 640.0f;

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        input().screenSize = {1080.0f, 1920.0f};
        canvasObject.addComponent<engine::CanvasScaler>();
        canvas = canvasObject.addComponent<engine::Canvas>();
        events = scene.createObject("EventSystem").addComponent<engine::EventSystem>();
    }

    engine::Input& input() { return test.engine().input(); }
    void frame(float seconds = 1.0f / 60.0f) { test.frame(seconds); }
    void frames(int count, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i)
            frame(seconds);
    }

    // An object whose rectangle sits at `rect` (canvas units, from the parent's bottom left).
    engine::GameObject& place(const std::string& name, engine::GameObject& parent,
                              const engine::RectF& rect) {
        engine::GameObject& object = scene.createObject(name, &parent);
        engine::RectTransform& box = engine::RectTransform::ensure(object);
        box.setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        box.pivot = {0.0f, 0.0f};
        box.setAnchoredPosition({rect.x, rect.y});
        box.sizeDelta = {rect.w, rect.h};
        return object;
    }
    engine::UiImage* image(const std::string& name, engine::GameObject& parent,
                         const engine::RectF& rect) {
        return place(name, parent, rect).addComponent<engine::UiImage>();
    }
    engine::Button* button(const std::string& name, engine::GameObject& parent,
                           const engine::RectF& rect, int* clicks) {
        engine::GameObject& object = place(name, parent, rect);
        object.addComponent<engine::UiImage>();
        auto* made = object.addComponent<engine::Button>();
        if (clicks) made->onClick.addListener([clicks] { ++*clicks; });
        return made;
    }

    double now() { return test.engine().time().realtimeSinceStartup(); }
    static engine::Vec2 screenOf(engine::Vec2 canvasPoint) { return canvasPoint * kScale; }
    // Each queues the event; the next frame applies it.
    void press(engine::Vec2 at, int finger = 0) {
        input().pressTouch(finger, screenOf(at), now());
        frame();
    }
    void moveTo(engine::Vec2 at, int finger = 0) {
        input().moveTouch(finger, screenOf(at), now());
        frame();
    }
    void release(engine::Vec2 at, int finger = 0) {
        input().releaseTouch(finger, screenOf(at), now());
        frame();
    }
    void tap(engine::Vec2 at, int finger = 0) {
        press(at, finger);
        release(at, finger);
    }
    // Presses at `from` and moves to `to` in `steps` frames, without lifting.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps, int finger = 0) {
        press(from, finger);
        for (int i = 1; i <= steps; ++i) {
            moveTo(engine::lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)),
                   finger);
        }
    }

    testsupport::TestEngine test;
    engine::Scene& scene = test.scene();
    engine::GameObject& canvasObject = scene.createObject("Canvas");
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;
};

}  // namespace uitest
