#include "engine/ui/clip_rect.h"

#include <algorithm>

namespace engine {
namespace {

float clampedRadius(float radius, const RectF& rect) {
    return std::min(radius, 0.5f * std::min(rect.w, rect.h));
}

bool isEmpty(const RectF& rect) {
    return rect.w <= 0.0f || rect.h <= 0.0f;
}

}  // namespace

bool ClipRect::pointInRect(const RectF& rect, Vec2 point) {
    return point.x >= rect.x && point.x < rect.x + rect.w && point.y >= rect.y &&
           point.y < rect.y + rect.h;
}

RectF ClipRect::overlap(const RectF& a, const RectF& b) {
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.w, b.x + b.w);
    const float bottom = std::min(a.y + a.h, b.y + b.h);
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

RectF ClipRect::cutSource(const RectF& rect, const RectF& source, const RectF& cut) {
    if (isEmpty(rect)) return source;
    const float left = (cut.x - rect.x) / rect.w;
    const float top = (cut.y - rect.y) / rect.h;
    return {source.x + left * source.w, source.y + top * source.h, cut.w / rect.w * source.w,
            cut.h / rect.h * source.h};
}

ClipRect ClipRect::intersect(const RectF& rect) const {
    return ClipRect(active_ ? overlap(rect_, rect) : rect);
}

bool ClipRect::overlaps(const RectF& rect) const {
    return !active_ || !isEmpty(overlap(rect_, rect));
}

bool ClipRect::covers(const RectF& rect) const {
    return !active_ ||
           (rect.x >= rect_.x && rect.y >= rect_.y && rect.x + rect.w <= rect_.x + rect_.w &&
            rect.y + rect.h <= rect_.y + rect_.h);
}

void ClipRect::drawRect(DrawList& list, const RectF& rect, const Color& color, float radius) const {
    const RectF shown = active_ ? overlap(rect_, rect) : rect;
    if (isEmpty(shown)) return;
    list.rect(shown, color, clampedRadius(radius, shown));
}

void ClipRect::drawGradient(DrawList& list, const RectF& rect, const Color& top,
                            const Color& bottom, float radius) const {
    const RectF shown = active_ ? overlap(rect_, rect) : rect;
    if (isEmpty(shown)) return;
    const float from = (shown.y - rect.y) / rect.h;
    const float to = (shown.y + shown.h - rect.y) / rect.h;
    list.gradient(shown, lerp(top, bottom, from), lerp(top, bottom, to),
                  clampedRadius(radius, shown));
}

void ClipRect::drawOutline(DrawList& list, const RectF& rect, const Color& color, float thickness,
                           float radius) const {
    if (isEmpty(rect) || thickness <= 0.0f || !overlaps(rect)) return;
    if (covers(rect)) {
        list.outline(rect, color, thickness, clampedRadius(radius, rect));
        return;
    }
    // Partly hidden: the edges that show, as plain bars.
    const float t = std::min(thickness, 0.5f * std::min(rect.w, rect.h));
    drawRect(list, {rect.x, rect.y, rect.w, t}, color);
    drawRect(list, {rect.x, rect.y + rect.h - t, rect.w, t}, color);
    drawRect(list, {rect.x, rect.y + t, t, rect.h - 2.0f * t}, color);
    drawRect(list, {rect.x + rect.w - t, rect.y + t, t, rect.h - 2.0f * t}, color);
}

void ClipRect::drawImage(DrawList& list, TextureId texture, const RectF& rect, const Color& tint,
                         const RectF& source, Vec2 textureSize) const {
    if (isEmpty(rect) || !overlaps(rect)) return;
    if (covers(rect)) {
        list.image(texture, rect, tint, source);
        return;
    }
    const bool wholeTexture = source.w <= 0.0f || source.h <= 0.0f;
    if (wholeTexture && (textureSize.x <= 0.0f || textureSize.y <= 0.0f)) {
        list.image(texture, rect, tint, source);
        return;
    }
    const RectF pixels = wholeTexture ? RectF{0.0f, 0.0f, textureSize.x, textureSize.y} : source;
    const RectF shown = overlap(rect_, rect);
    list.image(texture, shown, tint, cutSource(rect, pixels, shown));
}

void ClipRect::drawText(DrawList& list, std::string_view utf8, const RectF& rect, float fontSize,
                        const Color& color, TextAlignH alignH, TextAlignV alignV, bool wrap) const {
    if (utf8.empty() || !contains({rect.x + 0.5f * rect.w, rect.y + 0.5f * rect.h})) return;
    list.text(utf8, rect, fontSize, color, alignH, alignV, wrap);
}

}  // namespace engine
