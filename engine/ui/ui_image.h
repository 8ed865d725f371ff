// A UI rectangle: solid or a vertical gradient, with rounded corners and an outline, or a
// texture tinted by the colour. A fill shows only part of it from one side (a countdown's
// draining bar), and preserveAspect keeps the texture's shape inside the rectangle. A radial
// fill is a ring of round ticks inside the rectangle, filled clockwise from the top (a timer's
// dial); it is drawn with plain circles, so every renderer shows it the same, in the colour
// (or the gradient taken at each tick's height) and without texture or outline.
// Depends on UiGraphic.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

enum class ImageFill : std::uint8_t { None, Horizontal, Vertical, Radial };

class UiImage : public UiGraphic {
public:
    // The gradient runs from `color` at the top to `gradientBottom`.
    bool gradient = false;
    Color gradientBottom{1.0f, 1.0f, 1.0f, 1.0f};
    float cornerRadius = 0.0f;  // canvas units
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineThickness = 0.0f;  // canvas units; 0 draws no outline

    ImageFill fillMethod = ImageFill::None;
    float fillAmount = 1.0f;
    // Fill from the right (horizontal), the top (vertical) or anticlockwise (radial) instead of
    // the left, the bottom or clockwise.
    bool fillFromEnd = false;
    // Ticks of a full radial ring, and each tick's radius as a share of the ring's.
    static constexpr int kRadialTicks = 60;
    static constexpr float kRadialTickShare = 0.036f;

    // A texture drawn instead of the solid colour; its size in pixels lets fills and masks cut
    // it and gives preserveAspect its shape.
    TextureId sprite = 0;
    Vec2 spriteSize{0.0f, 0.0f};
    bool preserveAspect = false;

    // Shows a run-time sprite's texture (and keeps it alive); an empty sprite shows none.
    void setSprite(Sprite shown);
    const Sprite& shownSprite() const { return shown_; }

    void draw(DrawList& list, const RectF& screenRect, float scale) const override;

private:
    RectF aspectFitted(const RectF& rect) const;
    RectF filled(const RectF& rect) const;
    void drawRadial(DrawList& list, const RectF& rect) const;

    Sprite shown_;
};

}  // namespace engine
