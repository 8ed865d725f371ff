#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"

namespace {

using engine::Ease;
using engine::TweenHandle;
using Journal = std::vector<std::string>;

class TweenSequenceTest : public ::testing::Test {
  protected:
    void frame(float seconds) { tweens.advance(seconds, seconds); }

    engine::TweenManager::TweenBuilder<float> noted(const std::string& name, float duration) {
        return tweens.value(&popup, 0.0f, 1.0f, duration)
            .ease(Ease::Linear)
            .onUpdate(
                [this, name = name](float v) { journal.push_back(name + " " + std::to_string(v)); })
            .onComplete([this, name = name] { journal.push_back(name + " done"); });
    }
    engine::TweenCallback note(const std::string& text) {
        return [this, text = text] { journal.push_back(text); };
    }

    engine::TweenManager tweens;
    Journal journal;
    int popup = 0;
};

TEST_F(TweenSequenceTest, StepsRunOneAfterAnotherWithTheirLeftoverTime) {
    tweens.sequence(&popup)
        .append(noted("slide", 0.5f))
        .appendInterval(0.25f)
        .appendCallback(note("call"))
        .append(tweens.delayedCall(&popup, 0.25f, note("delayed")))
        .append(noted("fade", 0.5f))
        .onComplete(note("sequence done"));

    frame(0.25f);
    frame(0.5f);  // the slide ends 0.25 s in; the interval takes the rest
    EXPECT_EQ(journal, (Journal{"slide 0.500000", "slide 1.000000", "slide done", "call"}));
    journal.clear();
    frame(0.5f);  // the delayed call ends a quarter in; the fade gets the rest
    EXPECT_EQ(journal, (Journal{"delayed", "fade 0.500000"}));
    journal.clear();
    frame(0.5f);
    EXPECT_EQ(journal, (Journal{"fade 1.000000", "fade done", "sequence done"}));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenSequenceTest, OneLongFramePlaysTheWholeSequenceInOrder) {
    tweens.sequence(&popup)
        .appendCallback(note("start"))
        .append(noted("a", 1.0f))
        .appendInterval(2.0f)
        .append(noted("b", 1.0f))
        .onComplete(note("end"));
    frame(100.0f);
    EXPECT_EQ(journal, (Journal{"start", "a 1.000000", "a done", "b 1.000000", "b done", "end"}));
}

TEST_F(TweenSequenceTest, StoppingTheSequenceStopsEveryStep) {
    auto slide = noted("slide", 1.0f);
    auto sequence = tweens.sequence(&popup)
                        .append(slide)
                        .appendCallback(note("call"))
                        .onComplete(note("sequence done"));
    frame(0.5f);
    tweens.stop(sequence);
    frame(5.0f);
    EXPECT_EQ(journal, (Journal{"slide 0.500000"}));
    EXPECT_FALSE(tweens.isActive(slide));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenSequenceTest, CompletingTheSequenceEndsEachRemainingStepInTurn) {
    tweens.sequence(&popup)
        .append(noted("a", 1.0f))
        .appendInterval(1.0f)
        .appendCallback(note("call"))
        .append(noted("b", 1.0f))
        .onComplete(note("sequence done"));
    frame(0.5f);
    journal.clear();
    tweens.stopAll(&popup, true);
    EXPECT_EQ(journal,
              (Journal{"a 1.000000", "a done", "call", "b 1.000000", "b done", "sequence done"}));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenSequenceTest, TheSequenceClockDrivesItsSteps) {
    auto sequence = tweens.sequence(&popup).append(noted("a", 1.0f)).realTime();
    tweens.advance(0.0f, 0.5f);  // time scale 0
    EXPECT_EQ(journal, (Journal{"a 0.500000"}));
    tweens.pause(sequence);
    tweens.advance(0.0f, 0.5f);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(TweenSequenceTest, AStepStoppedOnItsOwnIsSkipped) {
    auto a = noted("a", 1.0f);
    tweens.sequence(&popup).append(a).append(noted("b", 1.0f));
    frame(0.5f);
    tweens.stop(a);
    frame(0.5f);
    EXPECT_EQ(journal, (Journal{"a 0.500000", "b 0.500000"})) << "the stopped step used none of it";
}

TEST_F(TweenSequenceTest, AnAppendedTweenStartsOverWhenItsTurnComes) {
    auto a = noted("a", 1.0f).delay(0.25f);
    frame(0.75f);  // moves on its own first
    tweens.sequence(&popup).appendInterval(0.5f).append(a);
    frame(0.5f);
    frame(0.5f);
    EXPECT_EQ(journal, (Journal{"a 0.500000", "a 0.250000"})) << "its delay counts again";
}

TEST_F(TweenSequenceTest, AnEmptySequenceCompletesOnTheNextAdvance) {
    tweens.sequence(&popup).onComplete(note("done"));
    EXPECT_TRUE(journal.empty());
    frame(0.0f);
    EXPECT_EQ(journal, (Journal{"done"}));
}

TEST_F(TweenSequenceTest, StepsAddedFromACallbackJoinTheQueue) {
    auto sequence = tweens.sequence(&popup);
    sequence.appendCallback([this, sequence]() mutable {
        journal.push_back("first");
        sequence.appendCallback(note("added"));
    });
    frame(0.0f);
    EXPECT_EQ(journal, (Journal{"first", "added"}));
}

TEST_F(TweenSequenceTest, StepsThatCannotBeAppendedAreRefusedWithAWarning) {
    engine::LogCapture log;
    auto first = tweens.sequence(&popup);
    auto second = tweens.sequence(&popup);
    auto step = noted("a", 1.0f);
    auto finished = noted("gone", 1.0f);
    tweens.stop(finished);

    first.append(step).append(step).append(second).append(finished).append(TweenHandle{});
    second.append(step);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "already a step of a sequence"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "sequence cannot be a step"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "tween that has ended"));

    frame(0.5f);
    EXPECT_EQ(journal, (Journal{"a 0.500000"})) << "appended once, to the first sequence";
    tweens.stop(first);
    first.appendInterval(1.0f);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "sequence that has ended"));
}

}  // namespace
