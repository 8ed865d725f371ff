// The renderer draws what the draw list says, read back at known pixels: shapes, blending,
// layering, images, screenshots, and a warm frame that allocates nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>

#include "engine/core/log.h"
#include "engine/platform/image_codec.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "tests/engine/render_test_support.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Color;
using engine::DrawList;
using rendertest::near;
using rendertest::pixelAt;
using rendertest::Rgba;

constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr Rgba kRedPixel{255, 0, 0, 255};
constexpr Rgba kBluePixel{0, 0, 255, 255};
constexpr Rgba kBlackPixel{0, 0, 0, 255};

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = rendertest::offscreenWindow();
        ASSERT_NE(window_, nullptr);
    }
    engine::Renderer& renderer() { return window_->renderer(); }
    engine::Image draw(const Color& clear = kBlack) {
        EXPECT_TRUE(renderer().draw(list_, clear));
        std::optional<engine::Image> image = renderer().readPixels();
        EXPECT_TRUE(image.has_value());
        return image ? *image : engine::Image{};
    }

    std::unique_ptr<engine::Window> window_;
    DrawList list_;
};

struct Probe {
    int x, y;
    Rgba want;
};

struct ShapeCase {
    const char* name;
    void (*fill)(DrawList&);
    std::vector<Probe> probes;
};

TEST_F(RendererTest, ShapesCoverTheirPixelsAndNoOthers) {
    const std::vector<ShapeCase> cases = {
        {"rect",
         [](DrawList& l) {
             l.rect({20, 30, 100, 50}, kRed);
         },
         {{20, 30, kRedPixel},
          {119, 79, kRedPixel},
          {19, 30, kBlackPixel},
          {120, 50, kBlackPixel},
          {60, 80, kBlackPixel}}},
        // The corner pixel lies outside the rounding; the middle of each edge is inside.
        {"rounded rect",
         [](DrawList& l) {
             l.rect({20, 20, 100, 100}, kRed, 20.0f);
         },
         {{21, 21, kBlackPixel},
          {118, 118, kBlackPixel},
          {21, 70, kRedPixel},
          {70, 21, kRedPixel},
          {70, 70, kRedPixel},
          {27, 27, kRedPixel}}},
        {"circle",
         [](DrawList& l) {
             l.circle({100, 100}, 40.0f, kBlue);
         },
         {{100, 100, kBluePixel},
          {62, 100, kBluePixel},
          {100, 138, kBluePixel},
          {65, 65, kBlackPixel},
          {142, 100, kBlackPixel}}},
        {"outline",
         [](DrawList& l) {
             l.outline({40, 40, 120, 120}, kRed, 4.0f, 0.0f);
         },
         {{40, 100, kRedPixel},
          {43, 100, kRedPixel},
          {44, 100, kBlackPixel},
          {100, 159, kRedPixel},
          {100, 100, kBlackPixel},
          {39, 100, kBlackPixel}}},
        {"rounded outline",
         [](DrawList& l) {
             l.outline({40, 40, 120, 120}, kBlue, 6.0f, 30.0f);
         },
         {{41, 41, kBlackPixel},
          {42, 100, kBluePixel},
          {100, 157, kBluePixel},
          {60, 60, kBlackPixel},
          {100, 100, kBlackPixel}}},
        {"rounded gradient",
         [](DrawList& l) {
             l.gradient({0, 0, 200, 200}, kRed, kBlue, 30.0f);
         },
         {{100, 0, {255, 0, 1, 255}},
          {100, 199, {1, 0, 255, 255}},
          {100, 100, {127, 0, 128, 255}},
          {0, 0, kBlackPixel},
          {199, 199, kBlackPixel}}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        list_.clear();
        c.fill(list_);
        const engine::Image image = draw();
        for (const Probe& p : c.probes) {
            EXPECT_TRUE(near(pixelAt(image, p.x, p.y), p.want, 3)) << "at " << p.x << ", " << p.y;
        }
    }
}

TEST_F(RendererTest, GradientRunsEvenlyFromTopToBottom) {
    list_.gradient({0, 0, 200, 200}, {0, 0, 0, 1}, {1, 1, 1, 1});
    const engine::Image image = draw(kRed);
    int previous = -1;
    for (int y = 0; y < 200; ++y) {
        const Rgba p = pixelAt(image, 50, y);
        EXPECT_GE(p.r, previous) << "row " << y;
        EXPECT_NEAR(p.r, (y + 0.5) / 200.0 * 255.0, 1.0) << "row " << y;
        previous = p.r;
    }
}

TEST_F(RendererTest, RunawayGeometryIsClippedToTheScreen) {
    const float huge = 1e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    list_.gradient({-huge, -huge, 2 * huge, 2 * huge}, kRed, kBlue, 40.0f);
    list_.circle({100, 100}, huge, kRed);
    list_.circle({nan, 100}, 10.0f, kBlue);
    list_.rect({nan, nan, 50, 50}, kBlue, nan);
    list_.outline({-huge, 0, huge, huge}, kBlue, huge, huge);
    list_.text("far", {huge, huge, 10, 10}, huge, kBlue);
    const engine::Image image = draw();
    EXPECT_TRUE(near(pixelAt(image, 199, 199), kRedPixel, 0));
}

TEST_F(RendererTest, AlphaBlendsOverWhatIsBelow) {
    list_.rect({0, 0, 200, 200}, kRed);
    list_.rect({0, 0, 100, 200}, {0.0f, 0.0f, 1.0f, 0.5f});
    list_.circle({150, 100}, 30.0f, {1.0f, 1.0f, 1.0f, 0.25f});
    const engine::Image image = draw();
    EXPECT_TRUE(near(pixelAt(image, 50, 100), {127, 0, 128, 255}, 2));
    EXPECT_TRUE(near(pixelAt(image, 150, 100), {255, 64, 64, 255}, 2));
    EXPECT_TRUE(near(pixelAt(image, 150, 10), kRedPixel, 0));
}

TEST_F(RendererTest, LayerThenOrderThenAdditionDecideWhatIsOnTop) {
    struct Case {
        const char* name;
        int redLayer, redOrder, blueLayer, blueOrder;
        Rgba top;
    };
    // Red is always added first, so on a tie the later blue wins.
    const Case cases[] = {
        {"higher layer wins although added first", 2, 0, 1, 9, kRedPixel},
        {"higher order wins within a layer", 0, 5, 0, 4, kRedPixel},
        {"lower layer loses", -3, 0, 0, 0, kBluePixel},
        {"the later one wins a tie", 1, 1, 1, 1, kBluePixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list_.clear();
        list_.setLayer(c.redLayer, c.redOrder);
        list_.rect({50, 50, 100, 100}, kRed);
        list_.setLayer(c.blueLayer, c.blueOrder);
        list_.rect({50, 50, 100, 100}, kBlue);
        EXPECT_TRUE(near(pixelAt(draw(), 100, 100), c.top, 0));
    }
}

TEST_F(RendererTest, ImagesDrawTintedWithAlphaAndASourcePart) {
    // Left half white, right half green, all opaque.
    engine::Image picture{4, 2, {}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool white = x < 2;
            picture.rgba.insert(picture.rgba.end(),
                                {static_cast<std::uint8_t>(white ? 255 : 0), 255,
                                 static_cast<std::uint8_t>(white ? 255 : 0), 255});
        }
    }
    const engine::TextureId texture = renderer().createTexture(picture);
    ASSERT_NE(texture, 0u);
    list_.image(texture, {0, 0, 100, 100}, {1.0f, 0.0f, 0.0f, 1.0f});
    list_.image(texture, {100, 0, 100, 100}, {1.0f, 1.0f, 1.0f, 0.5f});
    list_.image(texture, {0, 100, 100, 100}, {1.0f, 1.0f, 1.0f, 1.0f}, {2, 0, 2, 2});
    const engine::Image image = draw();
    EXPECT_TRUE(near(pixelAt(image, 20, 50), {255, 0, 0, 255}, 1));  // white tinted red
    EXPECT_TRUE(near(pixelAt(image, 80, 50), {0, 0, 0, 255}, 1));    // green tinted red
    EXPECT_TRUE(near(pixelAt(image, 120, 50), {128, 128, 128, 255}, 2));
    EXPECT_TRUE(near(pixelAt(image, 20, 150), {0, 255, 0, 255}, 1));  // only the green part
}

TEST_F(RendererTest, TexturesAreCountedFreedAndABadOneIsRefused) {
    engine::LogCapture log;
    const int before = renderer().textureCount();
    const engine::TextureId texture = renderer().createTexture({1, 1, {255, 255, 255, 255}});
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(renderer().textureCount(), before + 1);
    EXPECT_EQ(renderer().createTexture({2, 2, {1, 2, 3}}), 0u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "cannot make a texture"));

    renderer().destroyTexture(texture);
    EXPECT_EQ(renderer().textureCount(), before);
    // A freed texture in a list is skipped with one warning, frame after frame.
    list_.image(texture, {0, 0, 200, 200});
    EXPECT_TRUE(near(pixelAt(draw(), 100, 100), kBlackPixel, 0));
    draw();
    EXPECT_EQ(log.count("does not exist"), 1u);
}

TEST_F(RendererTest, LibraryPicturesAreUploadedWhenDrawnAndDroppedWithTheirLastHandle) {
    engine::TextureLibrary library;
    renderer().setTextureLibrary(&library);
    std::shared_ptr<const engine::Texture> picture =
        library.add({2, 2, std::vector<std::uint8_t>(16, 255)});
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(engine::TextureLibrary::owns(picture->id()));
    const int before = renderer().textureCount();
    list_.image(picture->id(), {0, 0, 100, 100}, kRed);
    EXPECT_TRUE(near(pixelAt(draw(), 50, 50), kRedPixel, 1));
    EXPECT_EQ(renderer().textureCount(), before + 1);

    picture.reset();
    EXPECT_EQ(library.count(), 0);
    engine::LogCapture log;
    EXPECT_TRUE(near(pixelAt(draw(), 50, 50), kBlackPixel, 0)) << "a released picture is not drawn";
    EXPECT_EQ(renderer().textureCount(), before);
    EXPECT_TRUE(log.contains("does not exist"));
    EXPECT_EQ(library.add({2, 2, {1, 2, 3}}), nullptr);
}

TEST_F(RendererTest, ScreenshotIsAPngOfTheWholeOutput) {
    testsupport::TempDir dir;
    list_.rect({0, 0, 50, 50}, kRed);
    ASSERT_TRUE(renderer().draw(list_, kBlue));
    const auto path = dir / "frame.png";
    ASSERT_TRUE(renderer().screenshot(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file is left";

    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::optional<engine::Image> shot = engine::ImageCodec::decode(bytes);
    ASSERT_TRUE(shot.has_value());
    const engine::Vec2 size = renderer().outputSize();
    EXPECT_EQ(shot->width, static_cast<int>(size.x));
    EXPECT_EQ(shot->height, static_cast<int>(size.y));
    EXPECT_TRUE(near(pixelAt(*shot, 10, 10), kRedPixel, 0));
    EXPECT_TRUE(near(pixelAt(*shot, 100, 100), kBluePixel, 0));
}

TEST_F(RendererTest, ScreenshotIntoAMissingFolderFails) {
    testsupport::TempDir dir;
    dir.write("file", "not a folder");
    ASSERT_TRUE(renderer().draw(list_, kBlue));
    for (const char* name : {"file/shot.png", "missing/shot.png"}) {
        engine::LogCapture log;
        EXPECT_FALSE(renderer().screenshot(dir / name)) << name;
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "screenshot")) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "missing")) << "no folder is made";
}

// An opaque shape over the whole screen is where drawing starts instead of the clear: what was
// drawn before it, or in the frame before, never shows, and the clear still shows in the
// corners of one with rounded corners, and under a translucent one.
TEST_F(RendererTest, AScreenWideBackgroundHidesWhatIsUnderItButNotItsRoundedCorners) {
    list_.rect({0, 0, 200, 200}, kRed);
    draw();
    renderer().present();

    struct Case {
        const char* name;
        float radius;
        float alpha;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases{
        {"square", 0.0f, 1.0f, {{0, 0, kBluePixel}, {5, 105, kBluePixel}, {199, 199, kBluePixel}}},
        {"rounded", 40.0f, 1.0f, {{0, 0, kBlackPixel}, {199, 199, kBlackPixel}, {5, 105, kBluePixel}}},
        {"translucent", 0.0f, 0.5f, {{5, 105, {128, 0, 127, 255}}, {100, 100, {0, 0, 128, 255}}}},
    };
    for (const Case& c : cases) {
        list_.clear();
        list_.rect({0, 100, 10, 10}, kRed);  // under the background
        list_.gradient({-5, -5, 210, 210}, {0, 0, 1, c.alpha}, {0, 0, 1, c.alpha}, c.radius);
        const engine::Image image = draw();
        renderer().present();
        for (const Probe& p : c.probes) {
            EXPECT_TRUE(near(pixelAt(image, p.x, p.y), p.want)) << c.name << " at " << p.x << "," << p.y;
        }
    }
}

TEST_F(RendererTest, AWarmFrameAllocatesNothing) {
    auto fill = [this](int frame) {
        list_.clear();
        list_.gradient({0, 0, 200, 200}, kRed, kBlue);
        list_.setLayer(1);
        list_.rect({10, 10, 80, 120}, {0.2f, 0.2f, 0.2f, 1.0f}, 12.0f);
        list_.gradient({110, 10, 80, 120}, kRed, {0.0f, 0.0f, 1.0f, 0.5f}, 12.0f);
        list_.outline({20, 140, 50, 50}, {1, 1, 1, 0.5f}, 3.0f, 25.0f);
        list_.circle({150, 160}, 20.0f + static_cast<float>(frame % 5), {1, 1, 1, 0.3f});
        char score[16];
        std::snprintf(score, sizeof score, "%06d", 1234 + frame * 7);
        list_.text(score, {0, 0, 200, 60}, 40.0f, {1, 1, 1, 1});
    };
    for (int frame = 0; frame < 20; ++frame) {  // warms the glyphs of every digit
        fill(frame);
        renderer().draw(list_, kBlack);
        renderer().present();
    }
    const long before = testsupport::allocationCount();
    for (int frame = 20; frame < 40; ++frame) {
        fill(frame);
        renderer().draw(list_, kBlack);
        renderer().present();
    }
    EXPECT_EQ(testsupport::allocationCount() - before, 0);
}

}  // namespace
