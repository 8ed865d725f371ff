#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tween/ease.h"

namespace {

using engine::Ease;
using engine::ease;

TEST(TweenEaseTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (Ease curve : engine::kAllEases) {
        SCOPED_TRACE(static_cast<int>(curve));
        EXPECT_EQ(ease(curve, 0.0f), 0.0f);
        EXPECT_EQ(ease(curve, 1.0f), 1.0f);
        // Progress outside the tween's span is pinned to its ends.
        EXPECT_EQ(ease(curve, -0.5f), 0.0f);
        EXPECT_EQ(ease(curve, 1.5f), 1.0f);
        EXPECT_EQ(ease(curve, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

struct KnownPoint {
    Ease curve;
    float t;
    float expected;
};

TEST(TweenEaseTest, CurvesPassThroughTheirKnownPoints) {
    const KnownPoint points[] = {
        {Ease::Linear, 0.25f, 0.25f},        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},  {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InOutExpo, 0.75f, 0.984375f}, {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::OutBounce, 0.25f, 0.47265625f},
        {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InOutSine, 0.5f, 0.5f},
    };
    for (const KnownPoint& point : points) {
        SCOPED_TRACE(::testing::Message()
                     << "curve " << static_cast<int>(point.curve) << " at " << point.t);
        EXPECT_NEAR(ease(point.curve, point.t), point.expected, 1e-5f);
    }
}

// Joins between the halves of in-out curves, and the bounce's arcs, must not jump.
TEST(TweenEaseTest, CurvesAreContinuousAndTheCalmOnesNeverGoBack) {
    constexpr int kSamples = 2000;
    for (Ease curve : engine::kAllEases) {
        SCOPED_TRACE(static_cast<int>(curve));
        const bool calm =
            curve != Ease::OutBack && curve != Ease::OutElastic && curve != Ease::OutBounce;
        float previous = 0.0f;
        for (int i = 1; i <= kSamples; ++i) {
            const float value = ease(curve, static_cast<float>(i) / kSamples);
            ASSERT_LT(std::fabs(value - previous), 0.02f) << "jump at sample " << i;
            if (calm) {
                ASSERT_GE(value, previous) << "goes back at sample " << i;
                ASSERT_LE(value, 1.0f);
            }
            previous = value;
        }
    }
}

}  // namespace
