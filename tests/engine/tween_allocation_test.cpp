// The tween pool's promise: no allocation once warm.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/math.h"
#include "engine/tween/tween_manager.h"
#include "tests/support/allocation_counter.h"

namespace {

using engine::Ease;
using engine::Vec3;

// A frame's worth of everything the game starts during play: badge pops, board moves, toast
// slides with completions, delayed calls and short sequences, each capturing some state.
struct PlayLoad {
    engine::TweenManager& tweens;
    float sink = 0.0f;
    int completions = 0;

    void start(int round) {
        const void* target = this;
        for (int i = 0; i < 100; ++i) {
            const float scale = 3.0f + static_cast<float>(i);
            tweens.value(target, scale, 1.0f, 1.0f)
                .ease(Ease::OutBack)
                .onUpdate([this, scale](float v) { sink += v * scale; })
                .onComplete([this] { ++completions; });
            tweens.value(target, Vec3{0, 0, 0}, Vec3{0, 3, 0}, 2.0f).onUpdate([this](Vec3 v) {
                sink += v.y;
            });
            tweens.value(target, engine::Color{1, 1, 1, 0}, engine::Color{1, 1, 1, 1}, 0.5f)
                .loops(1)
                .pingPong()
                .realTime()
                .onUpdate([this](engine::Color c) { sink += c.a; });
            tweens.delayedCall(target, 0.25f * static_cast<float>(i % 4),
                               [this, weight = round + i] {
                                   sink += static_cast<float>(weight);
                                   ++completions;
                               });
        }
        for (int i = 0; i < 25; ++i) {
            tweens.sequence(target)
                .append(tweens.value(target, -400.0f, -350.0f, 0.5f).ease(Ease::OutQuad))
                .appendInterval(0.25f)
                .appendCallback([this] { ++completions; })
                .onComplete([this] { ++completions; });
        }
    }
    void runOut() {
        for (int frame = 0; frame < 300 && tweens.activeCount() > 0; ++frame) {
            tweens.advance(1.0f / 60.0f, 1.0f / 60.0f);
        }
    }
};

TEST(TweenAllocationTest, StartingRunningAndEndingTweensAllocatesNothingOnceWarm) {
    engine::TweenManager tweens(1024);
    PlayLoad load{tweens};
    load.start(0);  // warm-up: the first round may settle anything lazy
    load.runOut();
    ASSERT_EQ(tweens.activeCount(), 0u);

    const long before = testsupport::allocationCount();
    for (int round = 1; round <= 3; ++round) {
        load.start(round);
        tweens.stopAll(&load, round == 2);  // also the stop paths, with and without completing
        load.start(round);
        load.runOut();
    }
    const long during = testsupport::allocationCount() - before;

    EXPECT_EQ(during, 0);
    EXPECT_EQ(tweens.activeCount(), 0u);
    EXPECT_GT(load.completions, 0);
}

TEST(TweenAllocationTest, TheCounterSeesOrdinaryAllocations) {
    const long before = testsupport::allocationCount();
    // A direct call: compilers may drop a new-expression whose memory is never used.
    void* probe = ::operator new(16);
    const long seen = testsupport::allocationCount() - before;
    ::operator delete(probe);
    EXPECT_EQ(seen, 1) << "without this the test above would pass for nothing";
}

}  // namespace
