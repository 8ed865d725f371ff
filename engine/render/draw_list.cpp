#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine {

DrawList::DrawList() {
    commands_.reserve(1024);
    text_.reserve(8192);
}

void DrawList::clear() {
    commands_.clear();
    text_.clear();
    layer_ = 0;
    order_ = 0;
    sequence_ = 0;
}

DrawCommand& DrawList::add(DrawKind kind) {
    DrawCommand& command = commands_.emplace_back();
    command.kind = kind;
    command.layer = layer_;
    command.order = order_;
    command.sequence = sequence_++;
    return command;
}

void DrawList::rect(const RectF& rect, const Color& color, float radius) {
    DrawCommand& c = add(DrawKind::Rect);
    c.rect = rect;
    c.color = color;
    c.radius = radius;
}

void DrawList::outline(const RectF& rect, const Color& color, float thickness, float radius) {
    DrawCommand& c = add(DrawKind::Outline);
    c.rect = rect;
    c.color = color;
    c.thickness = thickness;
    c.radius = radius;
}

void DrawList::circle(Vec2 centre, float radius, const Color& color) {
    DrawCommand& c = add(DrawKind::Circle);
    c.rect = {centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f};
    c.radius = radius;
    c.color = color;
}

void DrawList::gradient(const RectF& rect, const Color& top, const Color& bottom, float radius) {
    DrawCommand& c = add(DrawKind::Gradient);
    c.rect = rect;
    c.color = top;
    c.color2 = bottom;
    c.radius = radius;
}

void DrawList::image(TextureId texture, const RectF& rect, const Color& tint, const RectF& source) {
    DrawCommand& c = add(DrawKind::Image);
    c.texture = texture;
    c.rect = rect;
    c.color = tint;
    c.source = source;
}

void DrawList::text(std::string_view utf8, const RectF& rect, float fontSize, const Color& color,
                    TextAlignH alignH, TextAlignV alignV, bool wrap) {
    DrawCommand& c = add(DrawKind::Text);
    c.rect = rect;
    c.fontSize = fontSize;
    c.color = color;
    c.alignH = alignH;
    c.alignV = alignV;
    c.wrap = wrap;
    c.textOffset = static_cast<std::uint32_t>(text_.size());
    c.textLength = static_cast<std::uint32_t>(utf8.size());
    text_.insert(text_.end(), utf8.begin(), utf8.end());
}

void DrawList::sort() {
    // A full key instead of a stable sort: stable_sort takes a heap buffer, this sorts in place.
    std::sort(commands_.begin(), commands_.end(), [](const DrawCommand& a, const DrawCommand& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });
}

}  // namespace engine
