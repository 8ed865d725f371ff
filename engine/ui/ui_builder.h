// Laying UI out in code: an object with a rectangle, as it comes, covering its parent or placed
// from an anchor of its parent, a text on one, and a rounded gradient. Every screen of the game
// builds its layout from these. Depends on the scene, RectTransform, Text and UiImage.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Text;
class UiImage;

// A colour from 0-255 channels, as the designers give them.
constexpr Color rgb(int r, int g, int b, float a = 1.0f) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, a};
}

class UiBuilder {
public:
    // A UI object under `parent` with its rectangle as a new one comes, for the caller to lay out.
    static GameObject& object(GameObject& parent, std::string name);
    // A UI object under `parent` covering it.
    static GameObject& fill(GameObject& parent, std::string name);
    // A UI object under `parent` whose centre sits `at` canvas units from `anchor` (0..1 of the
    // parent's rectangle), `size` big.
    static GameObject& place(GameObject& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size);
    // A text on a placed object, centred in it.
    static Text& text(GameObject& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size,
                      float fontSize, Color color, std::string_view value = {});
    // A vertical gradient from `top` to `bottom` with rounded corners, on `object`.
    static UiImage& gradient(GameObject& object, Color top, Color bottom, float radius = 0.0f);
};

}  // namespace engine
