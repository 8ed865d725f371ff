// The windowed loop on an offscreen window: it draws each frame through the frame drawer,
// holds the target frame rate, caps a stall, stops on quit and takes requested screenshots.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "engine/platform/app_loop.h"
#include "engine/platform/image_codec.h"
#include "engine/platform/window.h"
#include "tests/engine/render_test_support.h"
#include "tests/support/test_engine.h"

namespace {

class AppLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = rendertest::offscreenWindow(120, 80);
        ASSERT_NE(window_, nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    engine::Engine& engine() { return test_.engine(); }

    testsupport::TestEngine test_;
    std::unique_ptr<engine::Window> window_;
};

TEST_F(AppLoopTest, EachFrameIsDrawnAndTheTargetRateHeld) {
    int drawn = 0;
    window_->setFrameDrawer([&](engine::DrawList& list) {
        ++drawn;
        list.rect({0, 0, 10, 10}, {1, 0, 0, 1});
    });
    engine().setTargetFrameRate(100);
    engine::AppLoop loop(engine(), *window_);
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(loop.run([&] { return frames++ < 10; }), 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(loop.framesRun(), 10u);
    EXPECT_EQ(drawn, 10);
    EXPECT_EQ(engine().time().frameCount(), 10u);
    // Ten frames at 100 per second cannot be over sooner than 0.1 s.
    EXPECT_GE(seconds, 0.099);
}

TEST_F(AppLoopTest, AStallCountsAsATenthOfASecondAtMost) {
    engine::AppLoop loop(engine(), *window_);
    int frames = 0;
    float longest = 0.0f;
    loop.run([&] {
        longest = std::max(longest, engine().time().unscaledDeltaTime());
        if (frames == 2) SDL_Delay(250);
        return frames++ < 4;
    });
    EXPECT_GT(longest, 0.09f);
    EXPECT_LE(longest, engine::AppLoop::kLongestFrame);
}

TEST_F(AppLoopTest, QuitStopsTheLoop) {
    engine::AppLoop loop(engine(), *window_);
    int frames = 0;
    loop.run([&] {
        if (frames == 3) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        return frames++ < 1000;
    });
    EXPECT_TRUE(window_->quitRequested());
    EXPECT_EQ(loop.framesRun(), 3u);
}

TEST_F(AppLoopTest, ARequestedScreenshotIsWhatTheFrameDrew) {
    testsupport::TempDir dir;
    window_->setClearColor({0, 0, 1, 1});
    window_->setFrameDrawer([](engine::DrawList& list) {
        list.rect({0, 0, 60, 80}, {1, 0, 0, 1});
    });
    window_->requestScreenshot(dir / "shot.png");
    engine::AppLoop loop(engine(), *window_);
    int frames = 0;
    loop.run([&] { return frames++ < 1; });

    std::ifstream in(dir / "shot.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::optional<engine::Image> shot = engine::ImageCodec::decode(bytes);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width, 120);
    EXPECT_EQ(shot->height, 80);
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(*shot, 10, 40), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(*shot, 100, 40), {0, 0, 255, 255}, 0));
}

}  // namespace
