// The animator: keyed values between keys, triggers that switch state, clips that loop, hold
// their last frame or hand over to the next state, and the frame step that drives them.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/animator.h"
#include "tests/support/test_engine.h"

namespace {

using engine::AnimationClip;
using engine::Color;

AnimationClip clip(const char* name, float length, bool loop = false, const char* next = "") {
    AnimationClip made;
    made.name = name;
    made.length = length;
    made.loop = loop;
    made.next = next;
    return made;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        animator = test.scene().createObject("Tile").addComponent<engine::Animator>();

        AnimationClip grow = clip("Grow", 1.0f);
        grow.scaleX = {{0.0f, 1.0f}, {1.0f, 3.0f}};
        grow.scaleY = {{0.5f, 2.0f}};
        grow.alpha = {{0.0f, 0.0f}, {0.5f, 1.0f}};
        grow.color = {{0.0f, Color{1.0f, 0.0f, 0.0f, 1.0f}}, {1.0f, Color{0.0f, 0.0f, 1.0f, 0.5f}}};
        animator->addState(grow);

        AnimationClip flash = clip("Flash", 0.5f, false, "Idle");
        flash.scaleX = {{0.0f, 2.0f}, {0.5f, 4.0f}};
        animator->addState(flash);

        AnimationClip spin = clip("Spin", 1.0f, true);
        spin.scaleX = {{0.0f, 0.0f}, {1.0f, 10.0f}};
        animator->addState(spin);

        animator->addState(clip("Idle", 0.0f));
        animator->addTrigger("Touch", "Flash");
    }

    testsupport::TestEngine test;
    engine::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, KeysInterpolateAndHoldBeyondTheirEnds) {
    animator->play("Grow");
    EXPECT_FLOAT_EQ(animator->scaleFactor().x, 1.0f);
    EXPECT_FLOAT_EQ(animator->scaleFactor().y, 2.0f) << "a single key holds throughout";
    EXPECT_FLOAT_EQ(animator->tint().a, 0.0f);
    animator->advance(0.25f);
    EXPECT_FLOAT_EQ(animator->scaleFactor().x, 1.5f);
    EXPECT_FLOAT_EQ(animator->tint().a, 0.5f * 0.875f) << "the alpha keys scale the colour's";
    EXPECT_FLOAT_EQ(animator->tint().r, 0.75f);
    EXPECT_FLOAT_EQ(animator->tint().b, 0.25f);
    animator->advance(0.5f);
    EXPECT_FLOAT_EQ(animator->scaleFactor().x, 2.5f);
    EXPECT_FLOAT_EQ(animator->tint().a, 0.625f);
    animator->advance(2.0f);
    EXPECT_FLOAT_EQ(animator->scaleFactor().x, 3.0f);
}

TEST_F(AnimatorTest, AClipWithoutNextStopsOnItsLastFrame) {
    animator->play("Grow");
    EXPECT_FALSE(animator->isFinished());
    animator->advance(1.5f);
    EXPECT_TRUE(animator->isFinished());
    EXPECT_EQ(animator->currentState(), "Grow");
    EXPECT_FLOAT_EQ(animator->scaleFactor().x, 3.0f);
}

TEST_F(AnimatorTest, AClipWithNextHandsOverAtItsEnd) {
    animator->play("Flash");
    const unsigned plays = animator->playCount();
    animator->advance(0.4f);
    EXPECT_EQ(animator->currentState(), "Flash");
    EXPECT_FLOAT_EQ(animator->scaleFactor().x, 3.6f);
    animator->advance(0.1f);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.0f);
    EXPECT_FLOAT_EQ(animator->scaleFactor().x, 1.0f) << "Idle has no keys";
    EXPECT_EQ(animator->playCount(), plays + 1);
}

TEST_F(AnimatorTest, ALoopingClipWraps) {
    animator->play("Spin");
    animator->advance(2.25f);
    EXPECT_EQ(animator->currentState(), "Spin");
    EXPECT_FALSE(animator->isFinished());
    EXPECT_NEAR(animator->stateTime(), 0.25f, 1e-5f);
    EXPECT_NEAR(animator->scaleFactor().x, 2.5f, 1e-4f);
}

TEST_F(AnimatorTest, ATriggerPlaysItsStateFromTheStart) {
    animator->play("Spin");
    animator->advance(0.3f);
    animator->setTrigger("Touch");
    EXPECT_EQ(animator->currentState(), "Flash");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.0f);
    EXPECT_FLOAT_EQ(animator->scaleFactor().x, 2.0f);
}

TEST_F(AnimatorTest, UnknownStatesAndTriggersAreLoggedAndChangeNothing) {
    engine::LogCapture log;
    animator->play("Grow");
    animator->advance(0.5f);
    animator->play("Missing");
    animator->setTrigger("Nothing");
    EXPECT_EQ(animator->currentState(), "Grow");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.5f);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "has no state Missing"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "has no trigger Nothing"));
}

TEST_F(AnimatorTest, TheFrameStepAdvancesByTheFrameTime) {
    test.frame();  // the animator starts
    animator->play("Grow");
    for (int i = 0; i < 15; ++i)
        test.frame(1.0f / 60.0f);
    EXPECT_NEAR(animator->stateTime(), 0.25f, 1e-5f);
    EXPECT_NEAR(animator->scaleFactor().x, 1.5f, 1e-4f);
}

}  // namespace
