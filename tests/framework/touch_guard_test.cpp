// The touch guard: a keyless guard blocks real taps for just over 0.2 s and lets go by itself;
// keyed guards hold until every key is cleared, by its own spelling; pausing ignores new
// guards but keeps the one held; without an event system it still guards, and says so.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "framework/touch_guard.h"
#include "tests/engine/ui_test_support.h"

namespace {

using tonkerel::TouchGuard;

class TouchGuardTest : public uitest::UiTest {
protected:
    TouchGuardTest() {
        TouchGuard::resetClassState();
        guard = TouchGuard::Instance();
        guard->InitEventSystem();
        button("Target", canvasObject, {100, 100, 200, 100}, &clicks);
        frame();
    }
    // A real finger on the button: true when it clicked.
    bool tapLands() {
        const int before = clicks;
        tap({200, 150});
        return clicks > before;
    }

    engine::LogCapture log;
    TouchGuard* guard = nullptr;
    int clicks = 0;
};

TEST_F(TouchGuardTest, AKeylessGuardBlocksTapsForJustOverAFifthOfASecond) {
    guard->Guard("");
    EXPECT_TRUE(guard->IsGuarded());
    EXPECT_FALSE(events->eventsEnabled());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "TOUCH GUARDING..."));
    EXPECT_FALSE(tapLands());  // two frames of the 0.2 s

    frames(9);
    EXPECT_TRUE(guard->IsGuarded()) << "11 frames in";
    frames(2);
    EXPECT_FALSE(guard->IsGuarded());
    EXPECT_TRUE(events->eventsEnabled());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "# AUTO TOUCH GUARD CLEAR!!"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "- TOUCH GUARD IS CLEARED"));
    EXPECT_TRUE(tapLands());
}

TEST_F(TouchGuardTest, KeyedGuardsHoldUntilEveryKeyIsClearedAsSpelt) {
    guard->Guard("A");
    guard->Guard("Load");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "TOUCH GUARDING WITH KEY. key = load"));
    guard->Clear("A");
    guard->Clear("X");
    guard->Clear("load");
    frames(60);
    EXPECT_TRUE(guard->IsGuarded()) << "no timer while keys are held";
    EXPECT_FALSE(tapLands());

    guard->Clear("Load");
    EXPECT_FALSE(guard->IsGuarded());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "- TOUCH GUARD IS CLEARED with Key: Load"));
    EXPECT_TRUE(tapLands());
}

TEST_F(TouchGuardTest, PausedItIgnoresNewGuardsAndKeepsTheOneHeld) {
    guard->Pause();
    guard->Guard("A");
    EXPECT_FALSE(guard->IsGuarded());
    EXPECT_TRUE(tapLands());

    guard->Resume();
    guard->Guard("A");
    guard->Pause();
    guard->Guard("B");
    EXPECT_EQ(guard->keys(), std::vector<std::string>{"A"});
    guard->Clear("A");
    EXPECT_FALSE(guard->IsGuarded());
}

TEST_F(TouchGuardTest, WithoutAnEventSystemItStillGuardsAndSaysSo) {
    scene.destroyImmediate(guard->gameObject());
    TouchGuard::resetClassState();
    TouchGuard* fresh = TouchGuard::Instance();
    fresh->Guard("");
    EXPECT_TRUE(fresh->IsGuarded());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "_currentEventSystemがnullです!"));
    EXPECT_TRUE(events->eventsEnabled()) << "nothing to switch off";
}

}  // namespace
