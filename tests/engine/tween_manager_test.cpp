#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"

namespace {

using engine::Ease;
using engine::TweenHandle;
using Journal = std::vector<std::string>;

class TweenManagerTest : public ::testing::Test {
  protected:
    void frame(float seconds) { tweens.advance(seconds, seconds); }

    // A linear 0 -> 1 tween that notes its updates as "<name> <value>" and its end as
    // "<name> done".
    engine::TweenManager::TweenBuilder<float> noted(const void* target, const std::string& name,
                                                    float duration) {
        return tweens.value(target, 0.0f, 1.0f, duration)
            .ease(Ease::Linear)
            .onUpdate(
                [this, name = name](float v) { journal.push_back(name + " " + std::to_string(v)); })
            .onComplete([this, name = name] { journal.push_back(name + " done"); });
    }
    int doneCount(const std::string& name) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), name + " done"));
    }

    engine::TweenManager tweens;
    Journal journal;
    int board = 0;
    int toast = 0;
};

TEST_F(TweenManagerTest, DelayHoldsTheTweenAndItsLeftoverCounts) {
    std::vector<float> values;
    tweens.value(&board, 0.0f, 4.0f, 1.0f).ease(Ease::Linear).delay(0.5f).onUpdate([&](float v) {
        values.push_back(v);
    });
    frame(0.25f);
    EXPECT_TRUE(values.empty());
    frame(0.5f);
    EXPECT_EQ(values, (std::vector<float>{1.0f})) << "0.25 s of the frame were past the delay";
}

TEST_F(TweenManagerTest, RealTimeTweensRunWhileGameTimeIsStopped) {
    std::vector<float> game, real;
    tweens.value(&board, 0.0f, 1.0f, 1.0f).ease(Ease::Linear).onUpdate([&](float v) {
        game.push_back(v);
    });
    tweens.value(&board, 0.0f, 1.0f, 1.0f).ease(Ease::Linear).realTime().onUpdate([&](float v) {
        real.push_back(v);
    });
    bool called = false;
    tweens.delayedCall(&board, 0.5f, [&] { called = true; }).realTime();

    // Time scale 0: the engine passes a scaled step of 0 and the real frame time.
    tweens.advance(0.0f, 0.25f);
    tweens.advance(0.0f, 0.25f);

    EXPECT_EQ(game, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(real, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_TRUE(called);
}

TEST_F(TweenManagerTest, CompletesExactlyOnceHoweverItIsPoked) {
    auto tween = noted(&board, "a", 0.5f);
    tween.onComplete([this, tween] {
        journal.push_back("a done");
        // Stopping or completing itself again from its own on-complete changes nothing.
        tweens.stop(tween, true);
        tweens.stopAll(&board, true);
    });
    frame(1.0f);
    frame(1.0f);
    tweens.stop(tween, true);
    tweens.stopAll(&board, true);
    EXPECT_EQ(doneCount("a"), 1);
    EXPECT_FALSE(tweens.isActive(tween));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// Slots are reused from a free list, so a later tween can sit in an earlier slot.
TEST_F(TweenManagerTest, TweensEndingInOneFrameCompleteInTheOrderTheyStarted) {
    auto filler = noted(&board, "filler", 5.0f);
    noted(&board, "first", 0.3f);
    tweens.stop(filler);
    noted(&board, "second", 0.1f);  // takes the filler's slot, before the first's
    noted(&board, "third", 0.2f);
    frame(1.0f);
    Journal order;
    for (const std::string& line : journal) {
        if (line.ends_with("done")) order.push_back(line);
    }
    EXPECT_EQ(order, (Journal{"first done", "second done", "third done"}));
}

TEST_F(TweenManagerTest, StopAllByTargetCancelsOnlyThatTargetsTweens) {
    noted(&board, "board", 1.0f);
    noted(&toast, "toast", 1.0f);
    noted(nullptr, "free", 1.0f);
    bool called = false;
    tweens.delayedCall(&board, 0.5f, [&] { called = true; });
    auto sequence = tweens.sequence(&board).appendInterval(1.0f);

    tweens.stopAll(&board);
    tweens.stopAll(nullptr);  // untargeted tweens are not a target of their own
    frame(2.0f);

    EXPECT_FALSE(called);
    EXPECT_FALSE(tweens.isActive(sequence));
    EXPECT_EQ(journal, (Journal{"toast 1.000000", "toast done", "free 1.000000", "free done"}));
}

TEST_F(TweenManagerTest, StopAllWithCompleteJumpsToTheEndsInStartingOrder) {
    noted(&board, "first", 1.0f);
    noted(&toast, "other", 1.0f);
    noted(&board, "second", 2.0f).loops(1).pingPong();
    tweens.delayedCall(&board, 3.0f, [this] { journal.push_back("call"); });
    frame(0.5f);
    journal.clear();

    tweens.stopAll(&board, true);

    EXPECT_EQ(journal,
              (Journal{"first 1.000000", "first done", "second 0.000000", "second done", "call"}))
        << "a ping-pong that goes there and back ends where it began";
    EXPECT_EQ(tweens.activeCount(), 1u);
}

TEST_F(TweenManagerTest, StopByIdEndsEveryTweenWithThatId) {
    noted(&board, "a", 1.0f).id(7);
    noted(&board, "b", 1.0f).id(8);
    noted(&toast, "c", 1.0f).id(7);
    tweens.stopById(7, true);
    EXPECT_EQ(journal, (Journal{"a 1.000000", "a done", "c 1.000000", "c done"}));
    EXPECT_EQ(tweens.activeCount(), 1u);
}

TEST_F(TweenManagerTest, StopAllEndsEverythingWithoutCompleting) {
    noted(&board, "a", 1.0f);
    tweens.sequence(&toast).append(noted(&toast, "step", 1.0f));
    tweens.stopAll();
    frame(1.0f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenManagerTest, ATweenCanStopItselfFromItsUpdate) {
    TweenHandle self;
    int updates = 0;
    self = tweens.value(&board, 0.0f, 1.0f, 1.0f)
               .onUpdate([&](float) {
                   ++updates;
                   tweens.stop(self);
               })
               .onComplete([this] { journal.push_back("done"); });
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(journal.empty()) << "a stopped tween does not complete";
}

TEST_F(TweenManagerTest, StoppingItselfInItsLastUpdateCancelsItsCompletion) {
    TweenHandle self;
    self = tweens.value(&board, 0.0f, 1.0f, 0.5f)
               .onUpdate([&](float v) {
                   if (v == 1.0f) tweens.stop(self);
               })
               .onComplete([this] { journal.push_back("done"); });
    frame(1.0f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TweenManagerTest, OnCompleteMayStopTheRestOfItsTargetBeforeTheyMove) {
    noted(&board, "a", 0.1f).onComplete([this] {
        journal.push_back("a done");
        tweens.stopAll(&board);
    });
    noted(&board, "b", 1.0f);
    noted(&toast, "t", 1.0f);
    frame(0.5f);
    frame(0.5f);
    EXPECT_EQ(journal, (Journal{"a 1.000000", "a done", "t 0.500000", "t 1.000000", "t done"}));
}

TEST_F(TweenManagerTest, StopAllFromInsideAnUpdateLeavesThePassSound) {
    noted(&board, "a", 1.0f).onUpdate([this](float) {
        journal.push_back("a");
        tweens.stopAll();
    });
    noted(&toast, "b", 1.0f);
    frame(0.5f);
    frame(0.5f);
    EXPECT_EQ(journal, (Journal{"a"}));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// A toast shown again while it still moves: stop everything of the toast, start again.
TEST_F(TweenManagerTest, TweensStartedFromCallbacksSurviveAndMoveFromTheNextFrame) {
    noted(&toast, "first", 0.5f).onComplete([this] {
        journal.push_back("first done");
        tweens.stopAll(&toast);
        noted(&toast, "again", 0.5f);
    });
    frame(0.5f);
    EXPECT_EQ(journal, (Journal{"first 1.000000", "first done"}));
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(journal, (Journal{"first 1.000000", "first done", "again 0.500000", "again 1.000000",
                                "again done"}));
}

TEST_F(TweenManagerTest, StopAllWithCompleteLeavesTweensItsCallbacksStart) {
    noted(&toast, "old", 1.0f).onComplete([this] { noted(&toast, "new", 1.0f); });
    tweens.stopAll(&toast, true);
    EXPECT_EQ(tweens.activeCount(), 1u);
    frame(1.0f);
    EXPECT_EQ(doneCount("new"), 1);
}

struct LoopCase {
    const char* name;
    int loops;
    bool pingPong;
    std::vector<float> values;  // updates at 0.5 s steps of a 1 s linear 0 -> 1 tween
};

TEST_F(TweenManagerTest, LoopsAndPingPongPlayTheirLegs) {
    const LoopCase cases[] = {
        {"once", 0, false, {0.5f, 1.0f}},
        {"three plays", 2, false, {0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f}},
        {"there and back", 1, true, {0.5f, 1.0f, 0.5f, 0.0f}},
        {"there, back, there", 2, true, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f}},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> values;
        int completions = 0;
        tweens.value(&board, 0.0f, 1.0f, 1.0f)
            .ease(Ease::Linear)
            .loops(c.loops)
            .pingPong(c.pingPong)
            .onUpdate([&](float v) { values.push_back(v); })
            .onComplete([&] { ++completions; });
        for (int i = 0; i < 10; ++i)
            frame(0.5f);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenManagerTest, OneLongFrameCrossesManyLegsInOneStep) {
    std::vector<float> finite, endless;
    tweens.value(&board, 0.0f, 1.0f, 1.0f)
        .ease(Ease::Linear)
        .loops(3)
        .pingPong()
        .onUpdate([&](float v) { finite.push_back(v); });
    auto forever = tweens.value(&board, 0.0f, 1.0f, 0.1f)
                       .ease(Ease::Linear)
                       .loops(-1)
                       .pingPong()
                       .onUpdate([&](float v) { endless.push_back(v); });
    frame(10.0f);
    EXPECT_EQ(finite, (std::vector<float>{0.0f})) << "four legs end on the way back";
    frame(0.125f);  // lands a quarter into a leg that runs back
    ASSERT_EQ(endless.size(), 2u);
    EXPECT_NEAR(endless[1], 0.75f, 1e-4f);
    EXPECT_TRUE(tweens.isActive(forever));
}

TEST_F(TweenManagerTest, PausedTweensHoldTheirPlace) {
    std::vector<float> values;
    auto tween = tweens.value(&board, 0.0f, 1.0f, 1.0f).ease(Ease::Linear).onUpdate([&](float v) {
        values.push_back(v);
    });
    frame(0.25f);
    tweens.pause(tween);
    EXPECT_TRUE(tweens.isPaused(tween));
    frame(0.25f);
    tweens.resume(tween);
    frame(0.25f);
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_FALSE(tweens.isPaused(tween));
}

TEST_F(TweenManagerTest, StaleHandlesDoNotReachTheNextTweenInTheirSlot) {
    engine::TweenManager small(1);
    auto old = small.value(&board, 0.0f, 1.0f, 0.0f);
    small.advance(0.0f, 0.0f);
    std::vector<float> values;
    auto fresh = small.value(&board, 0.0f, 1.0f, 1.0f).ease(Ease::Linear).onUpdate([&](float v) {
        values.push_back(v);
    });
    ASSERT_EQ(old.handle().index, fresh.handle().index) << "the only slot was reused";

    small.stop(old);
    small.pause(old);
    old.ease(Ease::InExpo).delay(5.0f).onComplete([] { FAIL() << "stale builder reached"; });
    small.advance(0.5f, 0.5f);

    EXPECT_FALSE(small.isActive(old));
    EXPECT_TRUE(small.isActive(fresh));
    EXPECT_EQ(values, (std::vector<float>{0.5f}));
    EXPECT_FALSE(small.isActive(TweenHandle{}));
    EXPECT_FALSE(small.isActive(TweenHandle{99, 1})) << "index past the pool";
}

TEST_F(TweenManagerTest, ReplacingAnUpdateFromInsideItselfIsRefused) {
    engine::LogCapture log;
    std::vector<float> values;
    auto tween = tweens.value(&board, 0.0f, 1.0f, 1.0f).ease(Ease::Linear);
    tween.onUpdate([&, tween](float v) mutable {
        values.push_back(v);
        tween.onUpdate([](float) {});
    });
    frame(0.5f);
    frame(0.5f);
    EXPECT_EQ(values, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "cannot be replaced from inside itself"));
}

TEST_F(TweenManagerTest, AdvancingFromInsideACallbackIsIgnored) {
    engine::LogCapture log;
    int updates = 0;
    tweens.value(&board, 0.0f, 1.0f, 1.0f).onUpdate([&](float) {
        ++updates;
        tweens.advance(1.0f, 1.0f);
    });
    frame(0.25f);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "advanced from inside a tween callback"));
}

}  // namespace
