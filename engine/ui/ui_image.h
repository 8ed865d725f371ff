// A UI rectangle: solid or a vertical gradient, with rounded corners and an outline, or a
// texture tinted by the colour. A fill shows only part of it from one side (a countdown's
// draining bar), and preserveAspect keeps the texture's shape inside the rectangle.
// Depends on UiGraphic.
#pragma once

#include <cstdint>

#include "engine/ui/ui_graphic.h"

namespace engine {

enum class ImageFill : std::uint8_t { None, Horizontal, Vertical };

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
    // Fill from the right (horizontal) or the top (vertical) instead of the left or bottom.
    bool fillFromEnd = false;

    // A texture drawn instead of the solid colour; its size in pixels lets fills and masks cut
    // it and gives preserveAspect its shape.
    TextureId sprite = 0;
    Vec2 spriteSize{0.0f, 0.0f};
    bool preserveAspect = false;

    void draw(DrawList& list, const RectF& screenRect, float scale) const override;

private:
    RectF aspectFitted(const RectF& rect) const;
    RectF filled(const RectF& rect) const;
};

}  // namespace engine
