#include "engine/ui/ui_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

RectF UiImage::aspectFitted(const RectF& rect) const {
    if (!preserveAspect || spriteSize.x <= 0.0f || spriteSize.y <= 0.0f || rect.h <= 0.0f) {
        return rect;
    }
    const float aspect = spriteSize.x / spriteSize.y;
    if (rect.w / rect.h > aspect) {
        const float w = rect.h * aspect;
        return {rect.x + 0.5f * (rect.w - w), rect.y, w, rect.h};
    }
    const float h = rect.w / aspect;
    return {rect.x, rect.y + 0.5f * (rect.h - h), rect.w, h};
}

// Screen rectangles run y down, so a fill from the bottom keeps the lower part.
RectF UiImage::filled(const RectF& rect) const {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    switch (fillMethod) {
        case ImageFill::None:
        case ImageFill::Radial:
            return rect;
        case ImageFill::Horizontal: {
            const float w = rect.w * amount;
            return {fillFromEnd ? rect.x + rect.w - w : rect.x, rect.y, w, rect.h};
        }
        case ImageFill::Vertical: {
            const float h = rect.h * amount;
            return {rect.x, fillFromEnd ? rect.y : rect.y + rect.h - h, rect.w, h};
        }
    }
    return rect;
}

// Tick i sits i/kRadialTicks of a turn from the top; a fill shows the ticks its share of the turn
// reaches, rounded to the nearest. The ring is inscribed in the rectangle, ticks and all.
void UiImage::drawRadial(DrawList& list, const RectF& rect) const {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    const int shown = static_cast<int>(std::lround(amount * static_cast<float>(kRadialTicks)));
    const float outer = 0.5f * std::min(rect.w, rect.h);
    if (shown <= 0 || !(outer > 0.0f)) return;
    const float tick = outer * kRadialTickShare / (1.0f + kRadialTickShare);
    const float ring = outer - tick;
    const Vec2 centre{rect.x + 0.5f * rect.w, rect.y + 0.5f * rect.h};
    const float turn = (fillFromEnd ? -2.0f : 2.0f) * std::numbers::pi_v<float>;
    for (int i = 0; i < shown; ++i) {
        const float angle = turn * static_cast<float>(i) / static_cast<float>(kRadialTicks);
        // Screen y runs down: the top of the ring is the centre less the radius.
        const Vec2 at{centre.x + ring * std::sin(angle), centre.y - ring * std::cos(angle)};
        // The draw list cannot cut a circle: a tick shows while its middle is in the mask.
        if (!clip().contains(at)) continue;
        const Color shade =
            gradient ? lerp(color, gradientBottom, (at.y - rect.y) / rect.h) : color;
        list.circle(at, tick, tinted(shade));
    }
}

void UiImage::setSprite(Sprite shown) {
    shown_ = std::move(shown);
    sprite = shown_.texture ? shown_.texture->id() : 0;
    spriteSize = shown_.texture ? Vec2{shown_.rect.w, shown_.rect.h} : Vec2{0.0f, 0.0f};
}

void UiImage::draw(DrawList& list, const RectF& screenRect, float scale) const {
    const RectF whole = aspectFitted(screenRect);
    if (fillMethod == ImageFill::Radial) {
        drawRadial(list, whole);
        return;
    }
    const RectF shown = filled(whole);
    if (shown.w <= 0.0f || shown.h <= 0.0f) return;
    const float radius = cornerRadius * scale;
    if (sprite != 0) {
        const bool sized = spriteSize.x > 0.0f && spriteSize.y > 0.0f;
        const RectF source =
            sized ? ClipRect::cutSource(whole, {0, 0, spriteSize.x, spriteSize.y}, shown) : RectF{};
        clip().drawImage(list, sprite, shown, tinted(color), source, spriteSize);
    } else if (gradient) {
        // The cut keeps the colours where they sit on the whole rectangle.
        const float from = (shown.y - whole.y) / whole.h;
        const float to = (shown.y + shown.h - whole.y) / whole.h;
        clip().drawGradient(list, shown, tinted(lerp(color, gradientBottom, from)),
                            tinted(lerp(color, gradientBottom, to)), radius);
    } else {
        clip().drawRect(list, shown, tinted(color), radius);
    }
    if (outlineThickness > 0.0f) {
        clip().drawOutline(list, shown, tinted(outlineColor), outlineThickness * scale, radius);
    }
}

}  // namespace engine
