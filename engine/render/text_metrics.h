// How big a piece of text comes out, for layout: the glyph atlas answers with the real font,
// ApproxTextMetrics with a fixed estimate for headless runs that have no fonts. Also the two
// pieces every measurer and the text drawing share: a UTF-8 decoder and the line breaker, both
// working in place on the caller's bytes so measuring and drawing never allocate.
// Depends on the engine's math types only.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Width of the widest line and height of all lines, in pixels, for text drawn at `size`
    // pixels; wrapWidth > 0 wraps at spaces like drawing does. Empty text measures {0, 0}.
    virtual Vec2 measure(std::string_view utf8, float size, float wrapWidth) const = 0;
};

// A fixed guess: 0.55 x size per character, lines of 1.2 x size. Close enough to DejaVu Sans
// for headless layout, and the same on every machine.
class ApproxTextMetrics : public TextMetrics {
public:
    Vec2 measure(std::string_view utf8, float size, float wrapWidth) const override;
};

// The code point starting at `position`, moving `position` past it. Malformed bytes give
// U+FFFD and move by one byte, so a bad string still draws and always ends.
char32_t decodeUtf8(std::string_view text, std::size_t& position);

// One line of laid-out text: bytes [begin, end) are shown, the next line starts at `next`.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
    float width = 0.0f;
};

// The line that starts at `start`: up to a '\n', or, when wrapWidth > 0, up to the last space
// that keeps it within wrapWidth (a word longer than the width is cut where it overflows).
// `advance(codePoint)` gives a character's width in pixels.
template <typename Advance>
TextLine nextTextLine(std::string_view text, std::size_t start, float wrapWidth,
                      const Advance& advance) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t position = start;
    std::size_t breakAt = kNone;
    std::size_t afterBreak = 0;
    float widthAtBreak = 0.0f;
    float width = 0.0f;
    while (position < text.size()) {
        std::size_t after = position;
        const char32_t code = decodeUtf8(text, after);
        if (code == U'\n') return {start, position, after, width};
        const float step = advance(code);
        if (wrapWidth > 0.0f && code != U' ' && width + step > wrapWidth && position > start) {
            if (breakAt != kNone) return {start, breakAt, afterBreak, widthAtBreak};
            return {start, position, position, width};
        }
        // A run of spaces breaks at its first one, so the line does not end in blanks.
        if (code == U' ' && (breakAt == kNone || afterBreak != position)) {
            widthAtBreak = width;
            breakAt = position;
        }
        if (code == U' ') afterBreak = after;
        width += step;
        position = after;
    }
    return {start, text.size(), text.size(), width};
}

// Calls `visit(line)` for every line of `text`, in order; a text ending in '\n' has a last,
// empty line. Empty text has no lines.
template <typename Advance, typename Visit>
void forEachTextLine(std::string_view text, float wrapWidth, const Advance& advance,
                     const Visit& visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        const TextLine line = nextTextLine(text, start, wrapWidth, advance);
        visit(line);
        if (line.next >= text.size() && line.end < text.size() && text[line.end] == '\n') {
            visit(TextLine{text.size(), text.size(), text.size(), 0.0f});
        }
        start = line.next;
    }
}

// measure() for any advance function and line height: what both measurers share.
template <typename Advance>
Vec2 measureLines(std::string_view text, float wrapWidth, float lineHeight,
                  const Advance& advance) {
    float widest = 0.0f;
    int lines = 0;
    forEachTextLine(text, wrapWidth, advance, [&](const TextLine& line) {
        widest = line.width > widest ? line.width : widest;
        ++lines;
    });
    return {widest, static_cast<float>(lines) * lineHeight};
}

}  // namespace engine
