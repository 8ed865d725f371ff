// The window serves the engine's display: a capture draws the frame as it stands and reads it
// back (without showing it), and once the window is gone the display has no screen again.
#include <gtest/gtest.h>

#include <array>

#include "engine/platform/window.h"
#include "tests/engine/render_test_support.h"
#include "tests/support/test_engine.h"

namespace {

TEST(WindowDisplayTest, ACaptureIsTheFrameAsItStandsUntilTheWindowIsGone) {
    testsupport::TestEngine test;
    engine::Display& display = test.engine().display();
    {
        std::unique_ptr<engine::Window> window = rendertest::offscreenWindow(40, 30);
        ASSERT_NE(window, nullptr);
        window->setClearColor({0.0f, 0.0f, 1.0f, 1.0f});
        // A red square in the top left corner.
        window->setFrameDrawer([](engine::DrawList& list) {
            list.rect({0, 0, 10, 10}, {1, 0, 0, 1});
        });
        window->serve(display, false);
        EXPECT_FALSE(display.hasClipboard()) << "an offscreen window has none";
        const std::optional<engine::Image> picture = display.capture();
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width, 40);
        ASSERT_EQ(picture->height, 30);
        auto pixel = [&](int x, int y) {
            const std::size_t at = (static_cast<std::size_t>(y) * 40 + x) * 4;
            return std::array<int, 3>{picture->rgba[at], picture->rgba[at + 1],
                                      picture->rgba[at + 2]};
        };
        EXPECT_EQ(pixel(2, 2), (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(pixel(30, 25), (std::array<int, 3>{0, 0, 255}));
    }
    EXPECT_FALSE(display.canCapture());
    EXPECT_FALSE(display.capture());
}

}  // namespace
