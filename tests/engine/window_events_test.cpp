// SDL events as the engine sees them: events pushed into SDL's queue on an offscreen window,
// polled, then read from the engine's input after a frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "tests/engine/render_test_support.h"
#include "tests/support/test_engine.h"

namespace {

using engine::Key;
using engine::TouchPhase;
using engine::Vec2;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct PauseRecorder : engine::Component {
    std::vector<bool> heard;
    void onApplicationPause(bool paused) override { heard.push_back(paused); }
};

class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = rendertest::offscreenWindow(kWidth, kHeight);
        ASSERT_NE(window_, nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        windowId_ = window_->id();
    }
    engine::Input& input() { return test_.engine().input(); }
    // Polls what was pushed and runs the frame that applies it.
    void frame() {
        window_->pollEvents(test_.engine());
        test_.frame();
    }
    void push(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId_;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void mouseMove(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId_;
        e.motion.which = which;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    void key(Uint32 type, SDL_Keycode code) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = windowId_;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        push(e);
    }
    void windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId_;
        e.window.event = id;
        push(e);
    }
    const engine::Touch* touch(int fingerId) {
        for (const engine::Touch& t : input().touches()) {
            if (t.fingerId == fingerId) return &t;
        }
        return nullptr;
    }

    testsupport::TestEngine test_;
    std::unique_ptr<engine::Window> window_;
    Uint32 windowId_ = 0;
};

TEST_F(WindowEventsTest, TheMouseIsFingerZeroWithYUp) {
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
    frame();
    ASSERT_NE(touch(0), nullptr);
    EXPECT_EQ(touch(0)->phase, TouchPhase::Began);
    EXPECT_EQ(touch(0)->position, (Vec2{100.0f, kHeight - 200.0f}));

    mouseMove(130, 150);
    frame();
    EXPECT_EQ(touch(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(touch(0)->position, (Vec2{130.0f, kHeight - 150.0f}));
    EXPECT_EQ(touch(0)->deltaPosition, (Vec2{30.0f, 50.0f}));

    mouseButton(SDL_MOUSEBUTTONUP, 140, 150);
    frame();
    EXPECT_EQ(touch(0)->phase, TouchPhase::Ended);
    // A move with no button held is only a hover.
    mouseMove(10, 10);
    frame();
    EXPECT_EQ(input().touchCount(), 0);
}

TEST_F(WindowEventsTest, TheWheelTurnsForOneFrameAtThePointer) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowId_;
    e.wheel.preciseY = -1.5f;
    e.wheel.mouseX = 100;
    e.wheel.mouseY = 200;
    push(e);
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling sends it the other way
    push(e);
    e.wheel.preciseY = 1.0f;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(e);
    frame();
    EXPECT_EQ(input().wheelDelta(), (Vec2{0.0f, 1.0f})) << "-1.5, then +1.5 flipped, then +1";
    EXPECT_EQ(input().wheelPosition(), (Vec2{100.0f, kHeight - 200.0f}));
    frame();
    EXPECT_EQ(input().wheelDelta(), (Vec2{0.0f, 0.0f}));
}

TEST_F(WindowEventsTest, MouseEventsMadeFromTouchesAreLeftToTheFingers) {
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERDOWN, 42, 0.5f, 0.25f);
    frame();
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().touch(0).fingerId, 1);
}

TEST_F(WindowEventsTest, FingersAreNumberedFromOneInPixelsWithYUp) {
    finger(SDL_FINGERDOWN, 1001, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 2002, 0.1f, 0.9f);
    frame();
    ASSERT_NE(touch(1), nullptr);
    ASSERT_NE(touch(2), nullptr);
    EXPECT_EQ(touch(1)->position, (Vec2{270.0f, 720.0f}));
    EXPECT_NEAR(touch(2)->position.x, 54.0f, 1e-3);
    EXPECT_NEAR(touch(2)->position.y, 96.0f, 1e-3);

    finger(SDL_FINGERMOTION, 2002, 0.2f, 0.9f);
    finger(SDL_FINGERUP, 1001, 0.5f, 0.25f);
    frame();
    EXPECT_EQ(touch(1)->phase, TouchPhase::Ended);
    EXPECT_EQ(touch(2)->phase, TouchPhase::Moved);
    // The freed number goes to the next new finger.
    finger(SDL_FINGERDOWN, 3003, 0.5f, 0.5f);
    frame();
    EXPECT_EQ(touch(1)->phase, TouchPhase::Began);
    EXPECT_EQ(touch(1)->position, (Vec2{270.0f, 480.0f}));
    // A finger that was never down is ignored.
    finger(SDL_FINGERUP, 9999, 0.5f, 0.5f);
    frame();
    EXPECT_EQ(input().touchCount(), 2);
}

TEST_F(WindowEventsTest, KeysMapToEngineKeys) {
    const std::pair<SDL_Keycode, Key> cases[] = {
        {SDLK_d, Key::D},
        {SDLK_k, Key::K},
        {SDLK_0, Key::Digit0},
        {SDLK_9, Key::Digit9},
        {SDLK_SPACE, Key::Space},
        {SDLK_RETURN, Key::Return},
        {SDLK_TAB, Key::Tab},
        {SDLK_LEFT, Key::Left},
        {SDLK_DOWN, Key::Down},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_LSHIFT, Key::Shift},
        {SDLK_RSHIFT, Key::Shift},
        {SDLK_F3, Key::F3},
    };
    for (const auto& [code, want] : cases) {
        SCOPED_TRACE(engine::keyName(want));
        key(SDL_KEYDOWN, code);
        frame();
        EXPECT_TRUE(input().getKeyDown(want));
        key(SDL_KEYUP, code);
        frame();
        EXPECT_TRUE(input().getKeyUp(want));
    }
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    frame();
    EXPECT_TRUE(input().backKeyDown());
}

TEST_F(WindowEventsTest, ARepeatOfAHeldKeyCountsAsAPress) {
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId_;
    e.key.state = SDL_PRESSED;
    e.key.repeat = 1;
    e.key.keysym.sym = SDLK_BACKSPACE;
    push(e);
    push(e);
    frame();
    EXPECT_EQ(input().getKeyPresses(Key::Backspace), 3);
    EXPECT_TRUE(input().getKeyDown(Key::Backspace)) << "down once, as the lanes see it";
    frame();
    EXPECT_EQ(input().getKeyPresses(Key::Backspace), 0);
}

TEST_F(WindowEventsTest, F11TogglesFullscreen) {
    ASSERT_FALSE(window_->fullscreen());
    key(SDL_KEYDOWN, SDLK_F11);
    key(SDL_KEYUP, SDLK_F11);
    frame();
    EXPECT_TRUE(window_->fullscreen());
    EXPECT_TRUE(input().getKeyDown(Key::F11));
    key(SDL_KEYDOWN, SDLK_F11);
    frame();
    EXPECT_FALSE(window_->fullscreen());
}

TEST_F(WindowEventsTest, TypedTextLastsOneFrame) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId_;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "h\xC3\xA9");
    push(e);
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "!");
    push(e);
    frame();
    EXPECT_EQ(input().typedText(), "h\xC3\xA9!");
    frame();
    EXPECT_EQ(input().typedText(), "");
}

TEST_F(WindowEventsTest, FocusAndMinimisingPauseAndResumeOnceEach) {
    PauseRecorder* recorder = test_.scene().createObject("Recorder").addComponent<PauseRecorder>();
    test_.frame();
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    frame();
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    frame();
    EXPECT_TRUE(window_->applicationPaused());
    EXPECT_EQ(recorder->heard, std::vector<bool>{true});
    // The touch held as the window went away is dropped, not left hanging.
    EXPECT_EQ(input().touchCount(), 0);

    windowEvent(SDL_WINDOWEVENT_RESTORED);
    frame();
    EXPECT_TRUE(window_->applicationPaused()) << "still without focus";
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    EXPECT_FALSE(window_->applicationPaused());
    EXPECT_EQ(recorder->heard, (std::vector<bool>{true, false}));
}

TEST_F(WindowEventsTest, ClosingAsksToQuitAndTheScreenSizeIsTheDrawableSize) {
    EXPECT_FALSE(window_->quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    frame();
    EXPECT_TRUE(window_->quitRequested());
    EXPECT_EQ(input().screenSize, (Vec2{kWidth, kHeight}));
}

TEST(WindowUrlTest, OnlyWebAndMailAddressesOpen) {
    const std::pair<const char*, bool> cases[] = {
        {"https://tonkerel.example/levels", true},
        {"HTTP://tonkerel.example", true},
        {"mailto:help@tonkerel.example", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"https://", false},
        {"https://tonkerel.example/a b", false},
        {"https://tonkerel.example/\n--help", false},
        {"ftp://tonkerel.example", false},
        {"/usr/bin/xterm", false},
    };
    for (const auto& [url, openable] : cases) {
        EXPECT_EQ(engine::Window::isOpenableUrl(url), openable) << url;
    }
    engine::LogCapture log;
    EXPECT_FALSE(engine::Window::openUrl("file:///etc/passwd"));
    EXPECT_FALSE(engine::Window::openUrl("javascript:alert(document.cookie)"));
    EXPECT_EQ(log.count("refusing to open"), 2u);
}

}  // namespace
