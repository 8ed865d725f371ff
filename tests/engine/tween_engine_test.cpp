#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/tween_manager.h"
#include "tests/support/test_engine.h"

namespace {

// The engine's frame feeds the tweens its scaled and its real frame time.
TEST(TweenEngineTest, PausedGameTimeHoldsGameTweensWhileRealTimeOnesRun) {
    testsupport::TestEngine test;
    engine::TweenManager& tweens = test.engine().tweens();
    std::vector<float> game, real;
    tweens.value(&test, 0.0f, 1.0f, 1.0f).ease(engine::Ease::Linear).onUpdate([&](float v) {
        game.push_back(v);
    });
    tweens.value(&test, 0.0f, 1.0f, 1.0f)
        .ease(engine::Ease::Linear)
        .realTime()
        .onUpdate([&](float v) { real.push_back(v); });

    test.engine().time().setTimeScale(0.0f);
    test.frame(0.25f);
    test.engine().time().setTimeScale(2.0f);
    test.frame(0.25f);

    EXPECT_EQ(game, (std::vector<float>{0.0f, 0.5f}));
    EXPECT_EQ(real, (std::vector<float>{0.25f, 0.5f}));
}

}  // namespace
