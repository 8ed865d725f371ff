// The rolling number text: whole steps paced by the frame time, up or down, landing exactly on
// the target with one finish call; a run with nowhere to go shows its value on the next frame.
#include "gameplay/count_up_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/test_engine.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CountUpTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject& object = test.scene().createObject("Rank");
        label = object.addComponent<engine::Text>();
        counter = object.addComponent<tonkerel::CountUpText>();
        counter->setLabel(label);
        test.frame(kFrame);  // started, and the frame time known
    }

    // Starts a run and collects what the label shows each frame until it ends (at most 100).
    std::vector<std::string> run(double from, double to, float duration) {
        counter->startRun(from, to, duration, [this] {
            ++done;
            doneShowing = label->text();
        });
        std::vector<std::string> shown;
        for (int i = 0; i < 100 && counter->isRunning(); ++i) {
            test.frame(kFrame);
            shown.push_back(label->text());
        }
        return shown;
    }

    testsupport::TestEngine test;
    engine::Text* label = nullptr;
    tonkerel::CountUpText* counter = nullptr;
    int done = 0;
    std::string doneShowing;
};

TEST_F(CountUpTextTest, StepsTowardsTheTargetAndLandsOnIt) {
    struct Case {
        const char* name;
        double from;
        double to;
        float duration;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases{
        // Three frames' time: a third of the way a frame, truncated, then the rest.
        {"up", 0, 10, 3 * kFrame, {"3", "6", "9", "10"}},
        {"down", 10, 0, 3 * kFrame, {"7", "4", "1", "0"}},
        // Less than one a frame: steps of one.
        {"slow up", 0, 3, 1.0f, {"1", "2", "3"}},
        {"slow down", 3, 0, 1.0f, {"2", "1", "0"}},
        {"no time", 7, 1234, 0.0f, {"1234"}},
        {"unchanged", 5, 5, 0.5f, {"5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        done = 0;
        EXPECT_EQ(run(c.from, c.to, c.duration), c.shown);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(doneShowing, c.shown.back()) << "the target is on screen when the run ends";
        EXPECT_EQ(counter->current(), c.to);
        test.frame(kFrame);
        EXPECT_EQ(done, 1) << "an ended run calls nothing more";
    }
}

TEST_F(CountUpTextTest, TheStepFollowsTheFrameTimeOfTheStart) {
    test.frame(0.1f);
    counter->startRun(0, 1000, 0.5f);
    EXPECT_EQ(counter->step(), 200) << "five frames of 0.1 s";
    test.frame(kFrame);
    counter->startRun(1000, 0, 0.5f);
    EXPECT_EQ(counter->step(), -33) << "thirty frames of 1/60 s, truncated towards zero";
}

TEST_F(CountUpTextTest, FormatsWithPrefixSuffixAndThousandsWhenGrouped) {
    counter->setPrefix("#");
    counter->setSuffic("/12,345");
    EXPECT_EQ(run(0, 1234567, 0.0f).back(), "#1234567/12,345");
    counter->grouped = true;
    EXPECT_EQ(run(0, 1234567, 0.0f).back(), "#1,234,567/12,345");
    EXPECT_EQ(run(0, -9876, 0.0f).back(), "#-9,876/12,345");

    counter->grouped = false;
    counter->setPrefix("");
    counter->setSuffic("");
    EXPECT_EQ(run(0, 2.5, 0.0f).back(), "2.5") << "the plain number keeps its fraction";

    counter->setText("Offline");
    EXPECT_EQ(label->text(), "Offline");
    test.frame(kFrame);
    EXPECT_EQ(label->text(), "Offline") << "no run, so the written text stays";
}

TEST_F(CountUpTextTest, ARunningCountAllocatesNothingOnceWarm) {
    counter->grouped = true;
    counter->setSuffic("/1,000,000");
    counter->startRun(0, 1000000, 10.0f);
    for (int i = 0; i < 10; ++i)
        test.frame(kFrame);
    const long before = testsupport::allocationCount();
    for (int i = 0; i < 120; ++i)
        test.frame(kFrame);
    EXPECT_EQ(testsupport::allocationCount() - before, 0);
    EXPECT_TRUE(counter->isRunning());
    EXPECT_EQ(label->text(), "216,580/1,000,000") << "130 steps of 1,666";
}

}  // namespace
