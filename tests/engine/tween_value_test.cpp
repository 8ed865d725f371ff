#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/tween/tween_manager.h"

namespace {

using engine::Color;
using engine::Ease;
using engine::Vec2;
using engine::Vec3;

// The scene code builds these in constant expressions, so they must stay usable there.
static_assert(Vec3{1, 2, 3} + Vec3{1, 1, 1} == Vec3{2, 3, 4});
static_assert(Vec2{4, 2} - Vec2{1, 1} == Vec2{3, 1});
static_assert(-Vec3{1, -2, 3} == Vec3{-1, 2, -3});
static_assert(2.0f * Vec2{1, 2} == Vec2{2, 4} && Vec3{2, 4, 6} / 2.0f == Vec3{1, 2, 3});
static_assert(Color{0, 0.5f, 1, 1} * 0.5f == Color{0, 0.25f, 0.5f, 0.5f});
static_assert(engine::lerp(Vec3{0, 0, 0}, Vec3{2, 4, 8}, 0.5f) == Vec3{1, 2, 4});
static_assert(engine::lerp(Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, 0.25f) ==
              Color{0.25f, 0.25f, 0.25f, 0.25f});
static_assert(engine::lerp(2.0f, 4.0f, 1.5f) == 5.0f, "overshooting curves need an open lerp");
static_assert(std::is_aggregate_v<Vec3> && std::is_trivially_copyable_v<Color>);

class TweenValueTest : public ::testing::Test {
  protected:
    void frame(float seconds) { tweens.advance(seconds, seconds); }

    engine::TweenManager tweens;
    int owner = 0;
};

TEST_F(TweenValueTest, EachValueTypeMovesAlongItsCurve) {
    std::vector<float> floats;
    std::vector<Vec2> slides;
    std::vector<Vec3> moves;
    std::vector<Color> fades;
    tweens.value(&owner, 3.0f, 1.0f, 1.0f).ease(Ease::Linear).onUpdate([&](float v) {
        floats.push_back(v);
    });
    tweens.value(&owner, Vec2{-400, 0}, Vec2{-350, 100}, 1.0f)
        .ease(Ease::OutQuad)
        .onUpdate([&](Vec2 v) { slides.push_back(v); });
    tweens.value(&owner, Vec3{0, 0, 0}, Vec3{0, 3, -1}, 1.0f)
        .ease(Ease::Linear)
        .onUpdate([&](const Vec3& v) { moves.push_back(v); });
    tweens.value(&owner, Color{1, 1, 1, 0}, Color{0, 0.5f, 1, 1}, 1.0f)
        .ease(Ease::Linear)
        .onUpdate([&](Color c) { fades.push_back(c); });

    frame(0.5f);
    frame(0.5f);

    EXPECT_EQ(floats, (std::vector<float>{2.0f, 1.0f}));
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_FLOAT_EQ(slides[0].x, -362.5f) << "ease-out-quadratic at half way covers 75%";
    EXPECT_FLOAT_EQ(slides[0].y, 75.0f);
    EXPECT_EQ(moves, (std::vector<Vec3>{{0, 1.5f, -0.5f}, {0, 3, -1}}));
    EXPECT_EQ(fades, (std::vector<Color>{{0.5f, 0.75f, 1, 0.5f}, {0, 0.5f, 1, 1}}));
}

TEST_F(TweenValueTest, DefaultCurveIsExponentialEaseOut) {
    float seen = 0.0f;
    tweens.value(&owner, 0.0f, 3.0f, 2.0f).onUpdate([&](float v) { seen = v; });
    frame(1.0f);
    EXPECT_NEAR(seen, 3.0f * (1.0f - std::exp2(-5.0f)), 1e-5f);
}

// 0.1 s frames never add up to 0.3 exactly in floats, and a lerp at 1 can miss `to` by a
// rounding step: the last update must still be the stored end value itself.
TEST_F(TweenValueTest, LastUpdateIsExactlyTheEndValueAndCompletionFollowsIt) {
    const Vec3 to{0.7f, -1.3f, 1e-3f};
    std::vector<Vec3> moves;
    int updatesBeforeComplete = -1;
    tweens.value(&owner, Vec3{0.1f, 0.2f, 0.3f}, to, 0.3f)
        .ease(Ease::OutBack)
        .onUpdate([&](Vec3 v) { moves.push_back(v); })
        .onComplete([&] { updatesBeforeComplete = static_cast<int>(moves.size()); });
    for (int i = 0; i < 5; ++i)
        frame(0.1f);

    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), to);
    EXPECT_EQ(updatesBeforeComplete, static_cast<int>(moves.size()));
    EXPECT_LE(moves.size(), 4u) << "no updates after the end";
}

TEST_F(TweenValueTest, ZeroDurationJumpsToTheEndOnTheNextAdvance) {
    std::vector<float> values;
    bool completed = false;
    tweens.value(&owner, 3.0f, 1.0f, 0.0f)
        .onUpdate([&](float v) { values.push_back(v); })
        .onComplete([&] { completed = true; });
    EXPECT_TRUE(values.empty()) << "nothing happens before the frame";
    frame(0.0f);
    EXPECT_EQ(values, (std::vector<float>{1.0f}));
    EXPECT_TRUE(completed);
}

TEST_F(TweenValueTest, BadSecondsAreLoggedAndTreatedAsZero) {
    engine::LogCapture log;
    std::vector<float> values;
    tweens.value(&owner, 0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN())
        .delay(-2.0f)
        .loops(-7)
        .onUpdate([&](float v) { values.push_back(v); });
    frame(0.0f);
    EXPECT_EQ(values, (std::vector<float>{1.0f}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Tween duration nan"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Tween delay -2"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "loop count -7"));
}

}  // namespace
