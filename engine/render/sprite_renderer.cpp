#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

Color times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

TextAlignH alignOf(TextAlign align) {
    switch (align) {
        case TextAlign::Left: return TextAlignH::Left;
        case TextAlign::Right: return TextAlignH::Right;
        default: return TextAlignH::Center;
    }
}

}  // namespace

void SpriteRenderer::awake() {
    label_ = gameObject().getComponent<Text>();
    if (!animator) animator = gameObject().getComponent<Animator>();
}

void SpriteRenderer::draw(DrawList& list, const Camera& camera, Vec2 screen) const {
    const Vec3 scale = transform().lossyScale();
    Vec2 extent{size.x * scale.x, size.y * scale.y};
    Color tint = color;
    tint.a *= alpha;
    if (animator) {
        const Vec2 grow = animator->scaleFactor();
        extent = {extent.x * grow.x, extent.y * grow.y};
        tint = times(tint, animator->tint());
    }
    if (tint.a <= 0.002f) return;
    const Vec3 at = transform().position();
    // The shape's corners in the world, around the pivot, then onto the screen (y down).
    const Vec2 low = camera.worldToScreenPoint({at.x - pivot.x * extent.x, at.y - pivot.y * extent.y, at.z});
    const Vec2 high = camera.worldToScreenPoint(
        {at.x + (1.0f - pivot.x) * extent.x, at.y + (1.0f - pivot.y) * extent.y, at.z});
    const RectF rect{std::min(low.x, high.x), screen.y - std::max(low.y, high.y), std::abs(high.x - low.x),
                     std::abs(high.y - low.y)};
    const float unit = camera.orthographicSize() > 0.0f ? screen.y / (2.0f * camera.orthographicSize()) : 1.0f;
    list.setLayer(layer, order);
    switch (shape) {
        case SpriteShape::Rect: list.rect(rect, tint, cornerRadius * unit); break;
        case SpriteShape::Circle:
            list.circle({rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f}, std::min(rect.w, rect.h) * 0.5f, tint);
            break;
        case SpriteShape::Gradient: {
            Color bottom = color2;
            bottom.a *= alpha;
            if (animator) bottom = times(bottom, animator->tint());
            list.gradient(rect, tint, bottom, cornerRadius * unit);
            break;
        }
        case SpriteShape::Outline: list.outline(rect, tint, thickness * unit, cornerRadius * unit); break;
        case SpriteShape::Image: list.image(texture, rect, tint); break;
        case SpriteShape::Label:
            if (label_ && !label_->text().empty()) {
                list.text(label_->text(), rect, textHeight * unit * (animator ? animator->scaleFactor().y : 1.0f),
                          tint, alignOf(label_->align));
            }
            break;
    }
}

}  // namespace engine
