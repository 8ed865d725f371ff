// Text: UTF-8 decoding, line breaking and the approximate metrics without a window; then the
// glyph atlas with the real fonts: ink inside the rect, alignment, measuring, a changing number
// that makes no texture, and missing fonts.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/text_metrics.h"
#include "tests/engine/render_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::DrawList;
using engine::TextAlignH;
using engine::TextAlignV;

// Each call consumes one code point or one bad byte: a malformed sequence yields U+FFFD for its
// first byte, and decoding starts afresh at the byte after it. That is why the three bytes of a
// surrogate give three replacements and a stray byte before "z" never swallows the "z".
TEST(TextUtf8Test, DecodesCodePointsAndReplacesMalformedBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> want;
    };
    // E2 82 AC carries the bits 2, 02 and 2C, so 0x2000 + 0x80 + 0x2C = 0x20AC. The rejected rows
    // look well formed but carry forbidden values: C0 AF would be 0x2F, a slash that fits in one
    // byte, ED A0 80 would be 0xD800, and F4 90 80 80 would be 0x110000.
    const Case cases[] = {
        {"ascii", "a1 ", {U'a', U'1', U' '}},
        {"two, three and four bytes",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB9",
         {0xE9, 0x20AC, 0x1F3B9}},
        {"stray continuation", "\x80z", {0xFFFD, U'z'}},
        {"cut short at the end", "a\xE2\x82", {U'a', 0xFFFD, 0xFFFD}},
        {"lead without continuation", "\xC3z", {0xFFFD, U'z'}},
        {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"beyond the last code point", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char32_t> got;
        // The header has no step because decodeUtf8 moves `at` itself. It has to advance on bad
        // input too, or this loop would never end.
        for (std::size_t at = 0; at < c.bytes.size();)
            got.push_back(engine::decodeUtf8(c.bytes, at));
        EXPECT_EQ(got, c.want);
    }
}

// Every character 10 px wide, lines 12 px high: the approximation at size 10 / 0.55.
constexpr float kSize = 10.0f / 0.55f;

// A wrap width of 0 means no wrapping, so only "\n" breaks lines then. Heights are compared as
// lines * 1.2 * kSize, about 21.8 px a line.
TEST(ApproxTextMetricsTest, MeasuresCharactersLinesAndWrapping) {
    const engine::ApproxTextMetrics metrics;
    struct Case {
        const char* text;
        float wrapWidth;
        float width, lines;
    };
    // Empty text has no line at all, while a trailing "\n" opens a second, empty one. At 45 px
    // "one " with one space would fit in 40, yet the width wanted is 30, since spaces at a break
    // are not counted. At 35 px three characters fit, so the ten-letter word becomes abc, def,
    // ghi, j.
    const Case cases[] = {
        {"", 0, 0, 0},
        {"abcd", 0, 40, 1},
        {"\xC3\xA9t\xC3\xA9", 0, 30, 1},  // code points, not bytes
        {"ab\ncdef", 0, 40, 2},
        {"ab\n", 0, 20, 2},
        {"one two three", 0, 130, 1},
        {"one two three", 75, 70, 2},  // "one two" | "three"
        {"one two three", 55, 50, 3},  // a line never ends in the space it broke at
        {"one  two", 45, 30, 2},       // nor in a run of spaces
        {"abcdefghij", 35, 30, 4},     // a word wider than the line is cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" wrapped at " + std::to_string(c.wrapWidth));
        const engine::Vec2 size = metrics.measure(c.text, kSize, c.wrapWidth);
        EXPECT_NEAR(size.x, c.width, 1e-3);
        EXPECT_NEAR(size.y, c.lines * 1.2f * kSize, 1e-3);
    }
}

class GlyphAtlasTest : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can use
    // window_ without checking it for null.
    void SetUp() override {
        if (!std::filesystem::exists(engine::GlyphAtlas::defaultFontFolder() / "DejaVuSans.ttf")) {
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        }
        window_ = rendertest::offscreenWindow(400, 200);
        ASSERT_NE(window_, nullptr);
    }
    engine::Renderer& renderer() { return window_->renderer(); }
    // Draws one text alone, white on opaque black, which is the background inkOf() assumes by
    // default. The draw is checked with EXPECT because ASSERT macros cannot be used in a function
    // that returns a value; a failed read gives an empty image.
    engine::Image drawText(std::string_view text, engine::RectF rect, float size,
                           TextAlignH h = TextAlignH::Center, TextAlignV v = TextAlignV::Middle,
                           bool wrap = false) {
        list_.clear();
        list_.text(text, rect, size, {1, 1, 1, 1}, h, v, wrap);
        EXPECT_TRUE(renderer().draw(list_, {0, 0, 0, 1}));
        return renderer().readPixels().value_or(engine::Image{});
    }

    std::unique_ptr<engine::Window> window_;
    DrawList list_;
};

// The ink box holds the last inked pixel, not one past it, hence the strict comparisons with the
// rect's far edges, 50 + 300 = 350 and 40 + 120 = 160.
TEST_F(GlyphAtlasTest, TextInksInsideItsRectOnly) {
    const engine::RectF rect{50, 40, 300, 120};
    const rendertest::Ink ink = rendertest::inkOf(drawText("Score 1234", rect, 40.0f));
    EXPECT_GT(ink.count, 300);
    EXPECT_GE(ink.left, 50);
    EXPECT_LT(ink.right, 350);
    EXPECT_GE(ink.top, 40);
    EXPECT_LT(ink.bottom, 160);
    // Centred both ways: the ink's middle sits near the rect's.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 200.0, 4.0);
    // Looser than across, because capitals and digits do not fill a line's height evenly above and
    // below.
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 100.0, 8.0);
}

TEST_F(GlyphAtlasTest, AlignmentPlacesTheInkAtTheRequestedSide) {
    const engine::RectF rect{20, 20, 360, 160};
    struct Case {
        const char* name;
        TextAlignH h;
        TextAlignV v;
        bool (*check)(const rendertest::Ink&);
    };
    // The rect spans 20 to 380 across and 20 to 180 down. The ink must come within 6 px of the
    // left side or 8 px of the right, with more room at the top and bottom, where a line is taller
    // than its letters. The last row only asks that the ink keep clear of the sides.
    const Case cases[] = {
        {"left top", TextAlignH::Left, TextAlignV::Top,
         [](const rendertest::Ink& i) { return i.left < 26 && i.top < 34; }},
        {"right bottom", TextAlignH::Right, TextAlignV::Bottom,
         [](const rendertest::Ink& i) { return i.right > 372 && i.bottom > 160; }},
        {"centre middle", TextAlignH::Center, TextAlignV::Middle,
         [](const rendertest::Ink& i) { return i.left > 100 && i.right < 300 && i.top > 60; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rendertest::Ink ink = rendertest::inkOf(drawText("HELLO", rect, 32.0f, c.h, c.v));
        EXPECT_TRUE(c.check(ink)) << "ink " << ink.left << ".." << ink.right << " x " << ink.top
                                  << ".." << ink.bottom;
    }
}

TEST_F(GlyphAtlasTest, WrappedTextStaysWithinTheWidthOnMoreLines) {
    const engine::RectF rect{100, 0, 200, 200};
    const char* text = "tap the tiles as they fall";
    // The same text on one line gives the ink height to compare with; more than twice that height
    // is out of reach unless the text broke.
    const rendertest::Ink one = rendertest::inkOf(drawText(text, {0, 0, 400, 200}, 24.0f));
    const rendertest::Ink wrapped =
        rendertest::inkOf(drawText(text, rect, 24.0f, TextAlignH::Left, TextAlignV::Top, true));
    EXPECT_GE(wrapped.left, 100);
    EXPECT_LT(wrapped.right, 300);
    EXPECT_GT(wrapped.bottom - wrapped.top, 2 * (one.bottom - one.top));

    // The rect starts at y = 0 and the text is aligned to its top, so bottom + 1 is the height
    // used by the ink. The measured height may differ by up to one text size, as the ink need not
    // reach the end of its last line.
    const engine::Vec2 size = renderer().glyphs().measure(text, 24.0f, 200.0f);
    EXPECT_LE(size.x, 200.0f);
    EXPECT_NEAR(size.y, static_cast<float>(wrapped.bottom + 1), 24.0f);
}

TEST_F(GlyphAtlasTest, MeasureGrowsWithTheTextAndItsSize) {
    const engine::TextMetrics& metrics = window_->textMetrics();
    const engine::Vec2 one = metrics.measure("1", 36.0f, 0.0f);
    const engine::Vec2 four = metrics.measure("1234", 36.0f, 0.0f);
    const engine::Vec2 large = metrics.measure("1234", 72.0f, 0.0f);
    EXPECT_GT(one.x, 10.0f);
    // Four digits should take about four times the width of one; 3.5 leaves some slack. Height
    // depends on the number of lines, not on the characters in them.
    EXPECT_GT(four.x, 3.5f * one.x);
    EXPECT_NEAR(large.x, 2.0f * four.x, 2.0f);
    EXPECT_EQ(one.y, four.y);
    EXPECT_NEAR(metrics.measure("12\n34", 36.0f, 0.0f).y, 2.0f * one.y, 1e-3);
    // The bold face is wider.
    EXPECT_GT(renderer().glyphs().measure("1234", 36.0f, 0.0f, engine::FontStyle::Bold).x, four.x);
}

TEST_F(GlyphAtlasTest, AChangingNumberMakesNoTextureOnceItsGlyphsAreIn) {
    // Both sizes used in the loop are drawn first, with each character it will need, so the counts
    // taken below already include them. Without this the first new digit would add a glyph and
    // break the equality.
    drawText("0123456789+", {0, 0, 400, 200}, 120.0f);
    drawText("0123456789+", {0, 0, 400, 200}, 36.0f);
    const int textures = renderer().textureCount();
    const std::size_t glyphs = renderer().glyphs().glyphCount();
    EXPECT_GT(textures, 0);
    for (int score = 0; score < 200; score += 7) {
        char text[16];
        // Runs from 980 to 980 + 196 * 13 = 3528, so the number changes on each pass and also
        // gains a digit.
        std::snprintf(text, sizeof text, "%d", 980 + score * 13);
        drawText(text, {0, 0, 400, 200}, 120.0f);
        drawText("+5", {0, 0, 400, 200}, 36.0f);
    }
    EXPECT_EQ(renderer().textureCount(), textures);
    EXPECT_EQ(renderer().glyphs().glyphCount(), glyphs);
}

TEST_F(GlyphAtlasTest, CharactersTheFontLacksDrawAsAStandIn) {
    // The bytes decode to U+E0001. The second text, a lone FF, is never valid UTF-8 and so arrives
    // as U+FFFD; both must leave some ink instead of vanishing.
    const std::string lacking = "\xF3\xA0\x80\x81";  // a tag character, in no DejaVu face
    EXPECT_GT(rendertest::inkOf(drawText(lacking, {0, 0, 400, 200}, 40.0f)).count, 0);
    EXPECT_GT(rendertest::inkOf(drawText("\xFF", {0, 0, 400, 200}, 40.0f)).count, 0);
}

TEST(GlyphAtlasMissingFontTest, OneErrorThenTextIsSkippedAndMeasuredApproximately) {
    testsupport::TempDir emptyFolder;
    // Capturing has to begin before the window is made, because the missing fonts are reported
    // during its creation, before anything is drawn.
    engine::LogCapture log;
    std::unique_ptr<engine::Window> window =
        rendertest::offscreenWindow(200, 100, emptyFolder.path());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(log.count("DejaVuSans.ttf is missing"), 1u);
    EXPECT_FALSE(window->renderer().glyphs().hasFace(engine::FontStyle::Regular));

    DrawList list;
    for (int frame = 0; frame < 3; ++frame) {
        list.clear();
        list.text("1234", {0, 0, 200, 100}, 40.0f, {1, 1, 1, 1});
        ASSERT_TRUE(window->renderer().draw(list, {0, 0, 0, 1}));
    }
    EXPECT_EQ(rendertest::inkOf(*window->renderer().readPixels()).count, 0);
    EXPECT_EQ(log.count("is missing"), 2u);  // one per face, never per frame
    // The fallback must match the approximation exactly, with no tolerance: 4 * 0.55 * 40 = 88 px
    // wide and 1.2 * 40 = 48 px high, up to float rounding.
    const engine::Vec2 approx = engine::ApproxTextMetrics().measure("1234", 40.0f, 0.0f);
    EXPECT_EQ(window->textMetrics().measure("1234", 40.0f, 0.0f), approx);
}

}  // namespace
