// What a frame draws, as a list of plain commands in screen pixels (origin top left, y down):
// filled and outlined rectangles with optional rounded corners, circles, vertical gradients,
// images and text. The scene side (sprites, the UI) fills it each frame; a renderer executes
// it, sorted by layer and then order, then by the order the commands were added. The list
// keeps its capacity between frames, so a warm frame adds commands without allocating.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    friend constexpr bool operator==(const RectF&, const RectF&) = default;
};

enum class DrawKind : std::uint8_t { Rect, Outline, Circle, Gradient, Image, Text };
enum class TextAlignH : std::uint8_t { Left, Center, Right };
enum class TextAlignV : std::uint8_t { Top, Middle, Bottom };

// A texture the renderer knows; 0 is none.
using TextureId = std::uint32_t;

struct DrawCommand {
    DrawKind kind = DrawKind::Rect;
    std::int16_t layer = 0;
    std::int16_t order = 0;
    std::uint32_t sequence = 0;  // the order commands were added, for a stable sort
    RectF rect;                  // Circle: the square around it
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Color color2{1.0f, 1.0f, 1.0f, 1.0f};  // Gradient: the bottom colour
    float radius = 0.0f;                   // corner radius (Rect, Outline, Gradient)
    float thickness = 0.0f;                // Outline
    TextureId texture = 0;                 // Image
    RectF source;                          // Image: part of the texture in pixels; w = 0 whole
    float fontSize = 0.0f;                 // Text: pixel height
    TextAlignH alignH = TextAlignH::Center;
    TextAlignV alignV = TextAlignV::Middle;
    bool wrap = false;                     // Text: wrap at rect.w
    std::uint32_t textOffset = 0;          // Text: where its characters sit in the text buffer
    std::uint32_t textLength = 0;

    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

class DrawList {
public:
    DrawList();

    void clear();
    // Commands added after this call go on `layer`, ordered by `order` within it.
    void setLayer(int layer, int order = 0) {
        layer_ = static_cast<std::int16_t>(layer);
        order_ = static_cast<std::int16_t>(order);
    }

    void rect(const RectF& rect, const Color& color, float radius = 0.0f);
    void outline(const RectF& rect, const Color& color, float thickness, float radius = 0.0f);
    void circle(Vec2 centre, float radius, const Color& color);
    void gradient(const RectF& rect, const Color& top, const Color& bottom, float radius = 0.0f);
    void image(TextureId texture, const RectF& rect, const Color& tint = {1.0f, 1.0f, 1.0f, 1.0f},
               const RectF& source = {});
    // UTF-8 text, copied into the list's own buffer.
    void text(std::string_view utf8, const RectF& rect, float fontSize, const Color& color,
              TextAlignH alignH = TextAlignH::Center, TextAlignV alignV = TextAlignV::Middle,
              bool wrap = false);

    const std::vector<DrawCommand>& commands() const { return commands_; }
    std::string_view textOf(const DrawCommand& command) const {
        return {text_.data() + command.textOffset, command.textLength};
    }
    // Sorts by layer, order, then sequence; the renderer calls it before drawing.
    void sort();
    // The same commands with the same texts: the same picture, given the same textures.
    bool sameAs(const DrawList& other) const {
        return commands_ == other.commands_ && text_ == other.text_;
    }

private:
    DrawCommand& add(DrawKind kind);

    std::vector<DrawCommand> commands_;
    std::vector<char> text_;
    std::int16_t layer_ = 0;
    std::int16_t order_ = 0;
    std::uint32_t sequence_ = 0;
};

}  // namespace engine
