// Screenshots from the engine's display: a rectangle (from the bottom left, as the screen's
// points are) cuts the right rows, the picture is opaque, a scaled save has the scaled size,
// no screen means no picture, and a UI element's rectangle reads on the 1080 x 1920 reference.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/image_codec.h"
#include "engine/ui/rect_transform.h"
#include "framework/share_util.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::ShareUtil;

// Pixel (x, y), y from the top, is (x, y, 9, 100).
engine::Image numbered(int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.rgba.insert(image.rgba.end(),
                              {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 9, 100});
    return image;
}

class ScreenCaptureTest : public ::testing::Test {
protected:
    ScreenCaptureTest() {
        test.engine().display().serveCapture(
            [] { return std::optional<engine::Image>(numbered(10, 8)); });
    }
    testsupport::TestEngine test;
};

TEST_F(ScreenCaptureTest, AnAreaIsCutFromTheBottomLeftAndEveryPictureIsOpaque) {
    const std::optional<engine::Image> part =
        ShareUtil::CaptureArea(engine::RectF{2.0f, 1.0f, 3.0f, 2.0f});
    ASSERT_TRUE(part);
    ASSERT_EQ(part->width, 3);
    ASSERT_EQ(part->height, 2);
    // Rows 1 and 2 from the bottom of 8 are rows 6 and 5 from the top; the top row comes first.
    const std::uint8_t expected[] = {2, 5, 9, 255, 3, 5, 9, 255, 4, 5, 9, 255,
                                     2, 6, 9, 255, 3, 6, 9, 255, 4, 6, 9, 255};
    EXPECT_EQ(part->rgba, std::vector<std::uint8_t>(std::begin(expected), std::end(expected)));

    const std::optional<engine::Image> clipped =
        ShareUtil::CaptureArea(engine::RectF{8.0f, 6.0f, 50.0f, 50.0f});
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->width, 2) << "cut to the screen";
    EXPECT_EQ(clipped->height, 2);
}

TEST_F(ScreenCaptureTest, NamedAndScaledCapturesAreRealPicturesAndNoScreenWritesNothing) {
    ASSERT_TRUE(ShareUtil::CaptureScreenshotNamed("result", {}, "run1_"));
    const auto full =
        ShareUtil::ReadAllBytes((test.dataFolder() / "run1_screenshot_result.png").string());
    ASSERT_TRUE(full);
    const std::optional<engine::Image> decoded = engine::ImageCodec::decode(*full);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 10);

    ASSERT_TRUE(ShareUtil::SavePng(numbered(10, 8), "", 0.5f));
    const auto half = engine::ImageCodec::decode(
        *ShareUtil::ReadAllBytes((test.dataFolder() / "image").string()));
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width, 5);
    EXPECT_EQ(half->height, 4);

    test.engine().display().serveCapture({});
    EXPECT_FALSE(ShareUtil::CaptureScreenshotNamed("none"));
    EXPECT_FALSE(std::filesystem::exists(test.dataFolder() / "screenshot_none.png"));
}

TEST_F(ScreenCaptureTest, AnElementsRectangleIsReadOnTheReferenceCanvas) {
    test.engine().input().screenSize = {540.0f, 960.0f};
    engine::GameObject& element = test.scene().createObject("Element");
    engine::RectTransform& rect = engine::RectTransform::ensure(element);
    rect.sizeDelta = {216.0f, 192.0f};
    rect.setAnchoredPosition({-540.0f, 960.0f});
    const engine::RectF area = ShareUtil::RectOfElement(element);
    EXPECT_FLOAT_EQ(area.x, 0.0f);
    EXPECT_FLOAT_EQ(area.y, 960.0f);
    EXPECT_FLOAT_EQ(area.w, 108.0f);
    EXPECT_FLOAT_EQ(area.h, 96.0f);
}

}  // namespace
