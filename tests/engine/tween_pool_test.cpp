#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"

namespace {

TEST(TweenPoolTest, AFullPoolRefusesNewTweensHarmlesslyUntilASlotIsFree) {
    engine::LogCapture log;
    engine::TweenManager tweens(3);
    int owner = 0;
    tweens.value(&owner, 0.0f, 1.0f, 0.5f);
    tweens.value(&owner, 0.0f, 1.0f, 1.0f);
    tweens.value(&owner, 0.0f, 1.0f, 1.0f);
    EXPECT_FALSE(log.contains("tween pool full"));

    int refusedCalls = 0;
    auto refused = tweens.value(&owner, 0.0f, 1.0f, 1.0f)
                       .ease(engine::Ease::Linear)
                       .delay(1.0f)
                       .loops(-1)
                       .onUpdate([&](float) { ++refusedCalls; })
                       .onComplete([&] { ++refusedCalls; });
    auto refusedCall = tweens.delayedCall(&owner, 0.0f, [&] { ++refusedCalls; });
    auto refusedSequence = tweens.sequence(&owner).appendCallback([&] { ++refusedCalls; });
    EXPECT_FALSE(refused.handle());
    EXPECT_FALSE(refusedCall.handle());
    EXPECT_FALSE(refusedSequence.handle());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "tween pool full (capacity 3)"));
    EXPECT_FALSE(log.contains(engine::LogLevel::Warning, "")) << "one error says it all";
    tweens.stop(refused, true);
    tweens.pause(refused);
    EXPECT_FALSE(tweens.isActive(refused));

    tweens.advance(0.5f, 0.5f);
    EXPECT_EQ(refusedCalls, 0);
    EXPECT_EQ(tweens.activeCount(), 2u);
    EXPECT_TRUE(tweens.value(&owner, 0.0f, 1.0f, 1.0f).handle()) << "the ended tween's slot";
}

TEST(TweenPoolTest, SequenceStepsTakeSlotsToo) {
    engine::LogCapture log;
    engine::TweenManager tweens(2);
    int owner = 0;
    std::vector<int> calls;
    tweens.sequence(&owner)
        .appendCallback([&] { calls.push_back(1); })
        .appendCallback([&] { calls.push_back(2); })
        .onComplete([&] { calls.push_back(0); });
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "tween pool full"));
    tweens.advance(0.0f, 0.0f);
    EXPECT_EQ(calls, (std::vector<int>{1, 0})) << "the sequence runs without the refused step";
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST(TweenPoolTest, AnEmptyPoolIsRaisedToOneSlot) {
    engine::LogCapture log;
    engine::TweenManager tweens(0);
    EXPECT_EQ(tweens.capacity(), 1u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "capacity 0"));
    EXPECT_TRUE(tweens.delayedCall(nullptr, 1.0f, [] {}).handle());
}

}  // namespace
