// Our own frame buffer, read pixel by pixel: smoothed edges of corners and discs, rings,
// gradient rows, blending in whole spans and single pixels alike, clipping at the buffer's
// edges and to a band of rows, scaled and tinted images, and glyph coverage.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/render/software_raster.h"

namespace {

using engine::Color;
using engine::SoftwareRaster;

constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

int red(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 16) & 0xFF);
}
int green(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 8) & 0xFF);
}
int blue(std::uint32_t pixel) {
    return static_cast<int>(pixel & 0xFF);
}

class SoftwareRasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        raster_.resize(100, 100);
        raster_.clear(kBlack);
    }
    int redAt(int x, int y) const { return red(raster_.pixel(x, y)); }
    // The red channel summed over the buffer, in pixels of full coverage.
    double redArea() const {
        double sum = 0.0;
        for (int y = 0; y < raster_.height(); ++y)
            for (int x = 0; x < raster_.width(); ++x)
                sum += redAt(x, y) / 255.0;
        return sum;
    }

    SoftwareRaster raster_;
};

TEST_F(SoftwareRasterTest, RoundedCornersAreCutAndSmoothedAtTheArc) {
    raster_.fillRect({10, 10, 80, 80}, {1, 0, 0, 1}, 20.0f);
    EXPECT_EQ(redAt(10, 10), 0);    // the corner itself
    EXPECT_EQ(redAt(50, 10), 255);  // the straight edges are hard
    EXPECT_EQ(redAt(10, 50), 255);
    EXPECT_EQ(redAt(89, 50), 255);
    EXPECT_EQ(redAt(9, 50), 0);
    EXPECT_EQ(redAt(16, 16), 255);  // well inside the arc
    // Across the arc, on a row near the top, coverage rises from none to full through partly
    // covered pixels, never back.
    int previous = 0, partial = 0;
    for (int x = 10; x <= 30; ++x) {
        const int value = redAt(x, 12);
        EXPECT_GE(value, previous) << "at " << x;
        if (value > 0 && value < 255) ++partial;
        previous = value;
    }
    EXPECT_GE(partial, 1);
    EXPECT_EQ(previous, 255);
    // The area is the square less four corners of (4 - pi) r^2 / 4 each.
    const double want = 80.0 * 80.0 - (4.0 - std::numbers::pi) * 20.0 * 20.0;
    EXPECT_NEAR(redArea(), want, want * 0.002);
}

TEST_F(SoftwareRasterTest, DiscsHaveTheirAreaAndCoverageFallingAcrossTheEdge) {
    struct Case {
        float x, y, radius;
    };
    // Centred on a pixel corner, on a pixel centre, and off both.
    const Case cases[] = {{50, 50, 30}, {50.5f, 50.5f, 12}, {40.3f, 57.8f, 21.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " r " << c.radius);
        raster_.clear(kBlack);
        raster_.circle({c.x, c.y}, c.radius, {1, 0, 0, 1});
        const double area = std::numbers::pi * c.radius * c.radius;
        EXPECT_NEAR(redArea(), area, area * 0.01);
        const int row = static_cast<int>(c.y);
        const int inside = static_cast<int>(c.x + c.radius - 2.0f);
        const int outside = static_cast<int>(c.x + c.radius + 2.0f);
        EXPECT_EQ(redAt(inside, row), 255);
        EXPECT_EQ(redAt(outside, row), 0);
        for (int x = inside; x < outside; ++x)
            EXPECT_GE(redAt(x, row), redAt(x + 1, row)) << "at " << x;
    }
}

TEST_F(SoftwareRasterTest, OutlinesLeaveTheirMiddleAlone) {
    raster_.fillRect({0, 0, 100, 100}, {0, 0, 1, 1});
    raster_.outline({10, 10, 80, 80}, {1, 0, 0, 1}, 5.0f, 20.0f);
    EXPECT_EQ(raster_.pixel(50, 50), raster_.pixel(0, 0));  // the hole keeps what was below
    EXPECT_EQ(redAt(50, 10), 255);
    EXPECT_EQ(redAt(50, 14), 255);
    EXPECT_EQ(redAt(50, 15), 0);
    EXPECT_EQ(redAt(11, 11), 0);  // outside the rounded corner
    // The ring's area: the outer rounded square less the inner one (radius 15).
    auto rounded = [](double side, double r) {
        return side * side - (4 - std::numbers::pi) * r * r;
    };
    const double want = rounded(80, 20) - rounded(70, 15);
    EXPECT_NEAR(redArea(), want, want * 0.02);
}

TEST_F(SoftwareRasterTest, GradientRowsRunFromTopToBottomColour) {
    raster_.fillGradient({0, 20, 100, 51}, {1, 0, 0, 1}, {0, 0, 1, 1});
    for (int y = 20; y < 71; ++y) {
        const double t = (y - 20 + 0.5) / 51.0;
        EXPECT_NEAR(redAt(50, y), (1 - t) * 255, 1.0) << "row " << y;
        EXPECT_NEAR(blue(raster_.pixel(50, y)), t * 255, 1.0) << "row " << y;
        EXPECT_EQ(raster_.pixel(0, y), raster_.pixel(99, y)) << "row " << y;
    }
    EXPECT_EQ(raster_.pixel(50, 19), raster_.pixel(50, 71));  // both still background
}

TEST_F(SoftwareRasterTest, SpansAndSinglePixelsBlendAlike) {
    raster_.fillRect({0, 0, 100, 100}, {1, 0, 0, 1});
    // 7 wide: one run of four in the vector loop, three more one by one; the circle's edge goes
    // through the single-pixel blend.
    raster_.fillRect({10, 10, 7, 1}, {0, 0, 1, 0.5f});
    for (int x = 10; x < 17; ++x) {
        EXPECT_EQ(raster_.pixel(x, 10), raster_.pixel(10, 10)) << "at " << x;
    }
    EXPECT_EQ(red(raster_.pixel(10, 10)), 127);
    EXPECT_EQ(blue(raster_.pixel(10, 10)), 128);
    EXPECT_EQ(raster_.pixel(10, 10) >> 24, 255u);  // an opaque frame stays opaque
    EXPECT_EQ(raster_.pixel(17, 10), raster_.pixel(50, 50));
}

TEST_F(SoftwareRasterTest, ShapesAreClippedAtTheBufferAndBandEdges) {
    raster_.fillRect({-50, -50, 80, 80}, {1, 0, 0, 1}, 10.0f);
    raster_.circle({100, 100}, 20.0f, {0, 1, 0, 1});
    raster_.outline({90, -10, 40, 40}, {0, 0, 1, 1}, 4.0f, 8.0f);
    raster_.fillGradient({-1e6f, 95, 2e6f, 1e6f}, kWhite, kWhite, 1e6f);
    EXPECT_EQ(redAt(0, 0), 255);
    EXPECT_EQ(redAt(29, 15), 255);
    EXPECT_EQ(redAt(30, 15), 0);
    EXPECT_EQ(redAt(29, 29), 0);  // the one corner inside the buffer is still rounded
    EXPECT_EQ(green(raster_.pixel(99, 85)), 255);
    EXPECT_EQ(blue(raster_.pixel(92, 10)), 255);
    EXPECT_EQ(raster_.pixel(0, 99), 0xFFFFFFFFu);

    // Only the band's rows change, clear included.
    raster_.clear(kBlack);
    raster_.clipRows(40, 60);
    raster_.clear(kWhite);
    raster_.circle({50, 50}, 40.0f, {1, 0, 0, 1});
    EXPECT_EQ(raster_.pixel(50, 39), 0xFF000000u);
    EXPECT_EQ(redAt(50, 40), 255);
    EXPECT_EQ(green(raster_.pixel(50, 40)), 0);
    EXPECT_EQ(redAt(50, 59), 255);
    EXPECT_EQ(raster_.pixel(50, 60), 0xFF000000u);
}

TEST_F(SoftwareRasterTest, ImagesScaleBilinearlyWithTheirTintAndSourcePart) {
    // Black, white, then a transparent red texel.
    const engine::Image picture{3, 1, {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0}};
    raster_.image(picture, {0, 0, 20, 10}, {0, 0, 2, 1}, kWhite);  // black to white, 10x
    EXPECT_EQ(green(raster_.pixel(0, 5)), 0);
    EXPECT_EQ(green(raster_.pixel(19, 5)), 255);
    EXPECT_NEAR(green(raster_.pixel(10, 5)), 140, 12);  // a step past the middle
    for (int x = 0; x < 19; ++x)
        EXPECT_LE(green(raster_.pixel(x, 5)), green(raster_.pixel(x + 1, 5)));
    // The white texel alone, tinted half-transparent green over red.
    raster_.fillRect({0, 50, 100, 50}, {1, 0, 0, 1});
    raster_.image(picture, {0, 50, 40, 40}, {1, 0, 1, 1}, {0, 1, 0, 0.5f});
    EXPECT_EQ(red(raster_.pixel(20, 70)), 127);
    EXPECT_EQ(green(raster_.pixel(20, 70)), 128);
    // A transparent texel leaves what is below; the part past the image is cut off.
    raster_.image(picture, {60, 50, 40, 40}, {2, 0, 5, 1}, kWhite);
    EXPECT_EQ(raster_.pixel(80, 70), raster_.pixel(99, 99));
    // Nothing at all off the buffer, or for a broken image.
    raster_.image(picture, {-500, -500, 100, 100}, {}, kWhite);
    raster_.image(engine::Image{4, 4, {1, 2, 3}}, {0, 0, 100, 100}, {}, kWhite);
    EXPECT_EQ(raster_.pixel(80, 70), raster_.pixel(99, 99));
}

TEST_F(SoftwareRasterTest, GlyphsBlendTheirCoverageInTheTextColour) {
    // A 3x2 glyph: full, half, none / none, full, full.
    const std::uint8_t coverage[] = {255, 128, 0, 9, 0, 255, 255, 9};  // stride 4
    const engine::CoverageView glyph{coverage, 4, 3, 2};
    raster_.glyph(glyph, 10, 20, 1.0f, {1, 0, 0, 1});
    EXPECT_EQ(redAt(10, 20), 255);
    EXPECT_EQ(redAt(11, 20), 128);
    EXPECT_EQ(redAt(12, 20), 0);
    EXPECT_EQ(redAt(13, 20), 0);  // the byte past the glyph's width is not part of it
    EXPECT_EQ(redAt(11, 21), 255);
    EXPECT_EQ(redAt(10, 22), 0);
    // Scaled up, the ink covers the scaled box and fades at its edges; off the buffer, nothing.
    raster_.clear(kBlack);
    raster_.glyph(glyph, 50, 50, 10.0f, {1, 0, 0, 1});
    EXPECT_GT(redAt(55, 55), 230);  // near the first texel's centre
    EXPECT_EQ(redAt(49, 55), 0);
    EXPECT_EQ(redAt(85, 55), 0);
    raster_.glyph(glyph, 98, 99, 10.0f, {1, 0, 0, 1});
    raster_.glyph(glyph, -1e9f, 5, 1.0f, {1, 0, 0, 1});
    EXPECT_GT(redAt(99, 99), 0);
}

}  // namespace
