// Texts cut to a box on the engine's estimate (0.55 x size a character, lines 1.2 x size):
// whole when they fit, else the longest start that fits with an ellipsis, never a trailing
// space or half a character; or, keeping the end, the longest end behind an ellipsis.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/text_fit.h"

namespace {

TEST(TextFitTest, TextsAreKeptWholeOrCutToTheirBoxWithAnEllipsis) {
    struct Case {
        const char* text;
        float width, height;  // size 10: 5.5 a character, 12 a line
        const char* shown;
        bool keepEnd = false;
    };
    const Case cases[] = {
        {"hello", 100.0f, 0.0f, "hello"},
        {"abcdefghij", 30.0f, 0.0f, "abcd\u2026"},
        {"ab cdefgh", 22.0f, 0.0f, "ab\u2026"},
        {"\u00e9\u00e9\u00e9\u00e9\u00e9", 17.0f, 0.0f, "\u00e9\u00e9\u2026"},
        {"one two three four", 40.0f, 24.0f, "one two three\u2026"},
        {"one two three four", 40.0f, 36.0f, "one two three four"},
        {"abcdef", 3.0f, 0.0f, "\u2026"},
        {"hello", 100.0f, 0.0f, "hello", true},
        {"abcdefghij", 30.0f, 0.0f, "\u2026ghij", true},
        {"ab cd", 22.0f, 0.0f, "\u2026 cd", true},
        {"\u00e9\u00e9\u00e9\u00e9\u00e9", 17.0f, 0.0f, "\u2026\u00e9\u00e9", true},
        {"abcdef", 3.0f, 0.0f, "\u2026", true},
    };
    const engine::ApproxTextMetrics metrics;
    for (const Case& c : cases) {
        std::string out;
        const bool whole =
            c.keepEnd ? engine::TextFit::fitEnd(c.text, 10.0f, c.width, metrics, out)
                      : engine::TextFit::fit(c.text, 10.0f, c.width, c.height, metrics, out);
        EXPECT_EQ(out, c.shown) << c.text;
        EXPECT_EQ(whole, out == c.text) << c.text;
    }
}

}  // namespace
