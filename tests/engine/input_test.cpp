// Input as frames see it: touch phases over frames, touches and key presses shorter than a
// frame, one-frame key flags, the back key and dropping everything when focus goes.
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace {

using engine::Input;
using engine::Key;
using engine::TouchPhase;

TouchPhase phaseAfterFrame(Input& input) {
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 1);
    return input.touchCount() > 0 ? input.touch(0).phase : TouchPhase::Canceled;
}

TEST(InputTest, ATouchGoesFromBeganThroughStationaryAndMovedToEnded) {
    Input input;
    input.pressTouch(3, {10.0f, 20.0f}, 0.5);
    EXPECT_EQ(input.touchCount(), 0) << "nothing changes before the frame starts";
    EXPECT_EQ(phaseAfterFrame(input), TouchPhase::Began);
    EXPECT_EQ(input.touch(0).fingerId, 3);
    EXPECT_DOUBLE_EQ(input.touch(0).timestamp, 0.5);
    EXPECT_EQ(phaseAfterFrame(input), TouchPhase::Stationary);

    input.moveTouch(3, {15.0f, 22.0f}, 0.6);
    input.moveTouch(3, {18.0f, 25.0f}, 0.61);
    EXPECT_EQ(phaseAfterFrame(input), TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.touch(0).position.x, 18.0f);
    EXPECT_FLOAT_EQ(input.touch(0).deltaPosition.x, 8.0f);
    EXPECT_FLOAT_EQ(input.touch(0).deltaPosition.y, 5.0f);
    EXPECT_EQ(phaseAfterFrame(input), TouchPhase::Stationary);
    EXPECT_FLOAT_EQ(input.touch(0).deltaPosition.x, 0.0f);

    input.releaseTouch(3, {18.0f, 25.0f}, 0.7);
    EXPECT_EQ(phaseAfterFrame(input), TouchPhase::Ended);
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputTest, ATouchShorterThanAFrameBeginsInOneFrameAndEndsInTheNext) {
    Input input;
    input.pressTouch(0, {10.0f, 10.0f}, 0.0);
    input.moveTouch(0, {12.0f, 10.0f}, 0.001);
    input.releaseTouch(0, {14.0f, 10.0f}, 0.002);
    EXPECT_EQ(phaseAfterFrame(input), TouchPhase::Began);
    EXPECT_FLOAT_EQ(input.touch(0).position.x, 12.0f) << "the move lands with the press";
    EXPECT_EQ(phaseAfterFrame(input), TouchPhase::Ended);
    EXPECT_FLOAT_EQ(input.touch(0).position.x, 14.0f);
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputTest, FingersAreTrackedApartAndAFingerCanComeBackAtOnce) {
    Input input;
    input.pressTouch(0, {1.0f, 1.0f}, 0.0);
    input.beginFrame();
    input.pressTouch(1, {2.0f, 2.0f}, 0.1);
    input.releaseTouch(0, {1.0f, 1.0f}, 0.1);
    input.pressTouch(0, {5.0f, 5.0f}, 0.11);  // the same finger again before the next frame
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.touch(1).fingerId, 1);
    EXPECT_EQ(input.touch(1).phase, TouchPhase::Began);
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.touch(1).fingerId, 0);
    EXPECT_EQ(input.touch(1).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(input.touch(1).position.x, 5.0f);
}

TEST(InputTest, ASecondPressOfAFingerStillDownMovesItAndHoldsNothingUp) {
    Input input;
    input.pressTouch(0, {1.0f, 1.0f}, 0.0);
    input.beginFrame();
    input.pressTouch(0, {4.0f, 1.0f}, 0.1);  // its release never came
    EXPECT_EQ(phaseAfterFrame(input), TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.touch(0).position.x, 4.0f);
    EXPECT_FLOAT_EQ(input.touch(0).deltaPosition.x, 3.0f);
    input.releaseTouch(0, {4.0f, 1.0f}, 0.2);
    EXPECT_EQ(phaseAfterFrame(input), TouchPhase::Ended) << "the finger's later events still land";
    input.pressTouch(0, {6.0f, 1.0f}, 0.3);
    EXPECT_EQ(phaseAfterFrame(input), TouchPhase::Began);
}

TEST(InputTest, KeyFlagsLastOneFrameAndAQuickPressStillShows) {
    Input input;
    input.pressKey(Key::P, 1.0);
    input.beginFrame();
    EXPECT_TRUE(input.getKeyDown(Key::P));
    EXPECT_TRUE(input.getKey(Key::P));
    EXPECT_FALSE(input.getKeyUp(Key::P));
    EXPECT_DOUBLE_EQ(input.keyTimestamp(Key::P), 1.0);
    input.pressKey(Key::P, 1.1);  // a repeat while held
    input.beginFrame();
    EXPECT_FALSE(input.getKeyDown(Key::P));
    EXPECT_TRUE(input.getKey(Key::P));
    input.releaseKey(Key::P, 1.2);
    input.beginFrame();
    EXPECT_TRUE(input.getKeyUp(Key::P));
    EXPECT_FALSE(input.getKey(Key::P));
    input.beginFrame();
    EXPECT_FALSE(input.getKeyUp(Key::P));

    // Down and up between two frames: down in the first, up in the next.
    input.pressKey(Key::D, 2.0);
    input.releaseKey(Key::D, 2.001);
    input.beginFrame();
    EXPECT_TRUE(input.getKeyDown(Key::D));
    EXPECT_FALSE(input.getKeyUp(Key::D));
    input.beginFrame();
    EXPECT_TRUE(input.getKeyUp(Key::D));
    EXPECT_FALSE(input.getKey(Key::D));
}

class BackKeyTest : public ::testing::TestWithParam<std::pair<Key, bool>> {};

TEST_P(BackKeyTest, IsEscapeOnly) {
    const auto [key, isBack] = GetParam();
    Input input;
    input.pressKey(key, 0.0);
    input.beginFrame();
    EXPECT_EQ(input.backKeyDown(), isBack);
    input.releaseKey(key, 0.1);
    input.beginFrame();
    EXPECT_EQ(input.backKeyUp(), isBack);
}

INSTANTIATE_TEST_SUITE_P(Keys, BackKeyTest,
                         ::testing::Values(std::pair{Key::Escape, true},
                                           std::pair{Key::Backspace, false},
                                           std::pair{Key::Return, false},
                                           std::pair{Key::B, false}));

TEST(InputTest, ClearCancelsTouchesReleasesKeysAndDropsWhatWasQueued) {
    Input input;
    input.pressTouch(0, {1.0f, 1.0f}, 0.0);
    input.pressKey(Key::Space, 0.0);
    input.beginFrame();
    input.pressTouch(1, {2.0f, 2.0f}, 0.1);
    input.clear();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(input.getKey(Key::Space));
    EXPECT_TRUE(input.getKeyUp(Key::Space));
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0) << "the queued press went with the rest";

    input.pressTouch(2, {3.0f, 3.0f}, 0.2);
    input.beginFrame();
    input.cancelTouch(2, 0.3);
    EXPECT_EQ(phaseAfterFrame(input), TouchPhase::Canceled);
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
