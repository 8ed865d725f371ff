// The countdown text: whole seconds in real time, a tick each time the shown number drops and
// one finish, whatever the game's time scale; a cancelled count calls nothing.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "gameplay/count_down_text.h"
#include "tests/support/test_engine.h"

namespace {

class CountDownTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject& object = test.scene().createObject("Count");
        label = object.addComponent<engine::Text>();
        counter = object.addComponent<tonkerel::CountDownText>();
        counter->setLabel(label);
        test.frame();  // the counter starts
    }

    testsupport::TestEngine test;
    engine::Text* label = nullptr;
    tonkerel::CountDownText* counter = nullptr;
};

TEST_F(CountDownTextTest, CountsWholeSecondsOfRealTimeAndFinishesOnce) {
    test.engine().time().setTimeScale(0.0f);  // a stopped game does not stop the count
    counter->setPrefix("in ");
    counter->setSuffix("s");
    std::vector<int> ticks;
    int finished = 0;
    counter->startCount(
        3, [&](int left) { ticks.push_back(left); }, [&] { ++finished; });
    EXPECT_EQ(label->text(), "in 3s");

    test.frame(0.75f);
    EXPECT_TRUE(ticks.empty());
    test.frame(0.5f);
    EXPECT_EQ(ticks, std::vector<int>{2});
    EXPECT_EQ(label->text(), "in 2s");
    for (int i = 0; i < 7; ++i)
        test.frame(0.25f);  // 3.0 s in all
    EXPECT_EQ(ticks, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(label->text(), "in 0s");
    EXPECT_EQ(finished, 0) << "the count ends once the time is below zero";
    test.frame(0.25f);
    test.frame(0.25f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(counter->isCounting());
}

TEST_F(CountDownTextTest, AStoppedCountKeepsItsTextAndACancelledOneCallsNothing) {
    std::vector<int> ticks;
    int finished = 0;
    counter->startCount(2, [&](int left) {
        ticks.push_back(left);
        if (left == 1) {
            counter->stopCount();
            label->setText("Start");
        }
    });
    test.frame(1.0f);
    EXPECT_EQ(ticks, std::vector<int>{1});
    test.frame(1.0f);
    EXPECT_EQ(ticks, (std::vector<int>{1, 0})) << "ticks still come, shown or not";
    EXPECT_EQ(label->text(), "Start") << "no longer counting, so the owner's text stays";

    ticks.clear();
    counter->startCount(
        1, [&](int left) { ticks.push_back(left); }, [&] { ++finished; });
    counter->cancel();
    for (int i = 0; i < 4; ++i)
        test.frame(0.5f);
    EXPECT_TRUE(ticks.empty());
    EXPECT_EQ(finished, 0);
}

}  // namespace
