#include "engine/ui/text.h"

namespace engine {

TextAlignH Text::horizontalAlign() const {
    switch (align) {
        case TextAlign::Left:
            return TextAlignH::Left;
        case TextAlign::Right:
            return TextAlignH::Right;
        case TextAlign::Center:
            return TextAlignH::Center;
    }
    return TextAlignH::Center;
}

void Text::draw(DrawList& list, const RectF& screenRect, float scale) const {
    clip().drawText(list, text_, screenRect, fontSize * scale, tinted(color), horizontalAlign(),
                    verticalAlign, wrap);
}

}  // namespace engine
