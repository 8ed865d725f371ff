// A UI text: the string it shows, its size, colour and alignment (across and up-down), and
// whether it wraps at its rectangle's width. A canvas draws it through the draw list, where the
// renderer's glyph atlas turns it into glyphs; world sprites use it as their label. Labels do
// not catch the pointer unless told to. Depends on UiGraphic.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

class Text : public UiGraphic {
public:
    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    // Keeps the string's capacity, so a changing number does not allocate once warm.
    void setText(std::string_view text) { text_.assign(text.data(), text.size()); }

    float fontSize = 36.0f;  // canvas units (world units for a sprite's label)
    TextAlign align = TextAlign::Center;
    TextAlignV verticalAlign = TextAlignV::Middle;
    bool wrap = false;

    TextAlignH horizontalAlign() const;
    void draw(DrawList& list, const RectF& screenRect, float scale) const override;

private:
    std::string text_;
};

}  // namespace engine
