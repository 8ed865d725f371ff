// A UI text: the string it shows, its size, colour and alignment. Drawing it through the glyph
// atlas belongs to the renderer; game code only sets what it says.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
public:
    const std::string& text() const { return text_; }
    // Keeps the string's capacity, so a changing number does not allocate once warm.
    void setText(std::string_view text) { text_.assign(text.data(), text.size()); }

    float fontSize = 36.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    TextAlign align = TextAlign::Center;
    bool wrap = false;

private:
    std::string text_;
};

}  // namespace engine
