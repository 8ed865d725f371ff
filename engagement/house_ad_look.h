// The drawing kit the house ads share: their own canvas over the game, UI rectangles placed by
// anchor, rounded or gradient pictures, labels with a soft shadow, and the house palette (the
// game's base colour with a warm accent). Everything is drawn in code; no picture files.
// Depends on engine/ui.
#pragma once

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Text;
class UiImage;
}  // namespace engine

namespace tonkerel {

struct HouseAdLook {
    // The house ads are laid out for a 1080 x 1920 portrait screen.
    static constexpr engine::Vec2 kReference{1080.0f, 1920.0f};

    static constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kInk{0.05f, 0.06f, 0.12f, 1.0f};
    static constexpr engine::Color kGold{1.0f, 0.84f, 0.32f, 1.0f};
    static constexpr engine::Color kOrange{1.0f, 0.55f, 0.22f, 1.0f};
    static constexpr engine::Color kShade{0.0f, 0.0f, 0.0f, 0.38f};

    // Makes the object a canvas of its own, scaled from the reference and stacked at
    // `sortOrder`.
    static void makeCanvas(engine::GameObject& object, int sortOrder);
    // A rounded rectangle; a gradient when `bottom` differs from `top`.
    static engine::UiImage& panel(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                                  engine::Vec2 at, engine::Vec2 size, float radius,
                                  engine::Color top, engine::Color bottom);
    static engine::UiImage& panel(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                                  engine::Vec2 at, engine::Vec2 size, float radius,
                                  engine::Color color) {
        return panel(parent, name, anchor, at, size, radius, color, color);
    }
    // A label; with `shadow`, a dark copy sits a little below and to the right of it.
    static engine::Text& label(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                               engine::Vec2 at, engine::Vec2 size, float fontSize,
                               engine::Color color, const char* text, bool shadow = false);
};

}  // namespace tonkerel
