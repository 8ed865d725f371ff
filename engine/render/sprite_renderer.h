// A shape or picture drawn in the world at its object's place: rectangles (with rounded
// corners), circles, vertical gradients, outlines, images, and text labels. Its size is in world
// units before the object's scale; the pivot says which point of the shape sits on the object.
// An animator on the same object (or the one it is wired to) adds its scale and tint.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

class Animator;
class Camera;
class Text;

enum class SpriteShape : std::uint8_t { Rect, Circle, Gradient, Outline, Image, Label };

class SpriteRenderer : public Component {
public:
    SpriteShape shape = SpriteShape::Rect;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Color color2{1.0f, 1.0f, 1.0f, 1.0f};  // the gradient's bottom colour
    Vec2 size{1.0f, 1.0f};
    Vec2 pivot{0.5f, 0.5f};
    float cornerRadius = 0.0f;  // world units
    float thickness = 0.05f;    // outlines, world units
    TextureId texture = 0;
    // Labels: the text comes from a Text component on the same object; its size in world units.
    float textHeight = 0.5f;
    int layer = 0;
    int order = 0;
    // Multiplied into the colour, for fades that gameplay drives.
    float alpha = 1.0f;
    Animator* animator = nullptr;

    // Adds this sprite to the list, seen through the camera onto a screen of `screen` pixels.
    void draw(DrawList& list, const Camera& camera, Vec2 screen) const;

protected:
    void awake() override;

private:
    Text* label_ = nullptr;
};

}  // namespace engine
