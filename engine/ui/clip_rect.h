// A rectangle that cuts off what is drawn or hit outside it, for masked areas such as a scroll
// view's viewport. The draw list has no clipping of its own, so drawing through a ClipRect cuts
// the commands themselves: rectangles and gradients shrink (a gradient keeps its colours where
// they were), outlines fall back to their visible edges, images shrink with their source, and a
// text is kept only while the middle of its box is inside. A default ClipRect clips nothing.
// Drawing helpers work in screen pixels (y down); the plain geometry works in any units.
// Depends on the draw list.
#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

class ClipRect {
public:
    ClipRect() = default;
    explicit ClipRect(const RectF& rect) : rect_(rect), active_(true) {}

    bool active() const { return active_; }
    const RectF& bounds() const { return rect_; }

    // Clips to the overlap of this and `rect`.
    ClipRect intersect(const RectF& rect) const;
    bool contains(Vec2 point) const { return !active_ || pointInRect(rect_, point); }
    bool overlaps(const RectF& rect) const;
    bool covers(const RectF& rect) const;

    static bool pointInRect(const RectF& rect, Vec2 point);
    static RectF overlap(const RectF& a, const RectF& b);
    // The part of `source` (an image's pixels) that shows in `cut`, a part of `rect`.
    static RectF cutSource(const RectF& rect, const RectF& source, const RectF& cut);

    void drawRect(DrawList& list, const RectF& rect, const Color& color, float radius = 0.0f) const;
    void drawGradient(DrawList& list, const RectF& rect, const Color& top, const Color& bottom,
                      float radius = 0.0f) const;
    void drawOutline(DrawList& list, const RectF& rect, const Color& color, float thickness,
                     float radius = 0.0f) const;
    // `textureSize` lets a whole-texture source ({} source) be cut; unknown ({0, 0}), such an
    // image is drawn whole while any of it shows.
    void drawImage(DrawList& list, TextureId texture, const RectF& rect, const Color& tint,
                   const RectF& source, Vec2 textureSize) const;
    void drawText(DrawList& list, std::string_view utf8, const RectF& rect, float fontSize,
                  const Color& color, TextAlignH alignH, TextAlignV alignV, bool wrap) const;

private:
    RectF rect_;
    bool active_ = false;
};

}  // namespace engine
