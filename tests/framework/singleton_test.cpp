/*
 * Checks two ways of keeping one shared instance per class, one that adopts or creates a holder on
 * first use and one whose surplus components remove themselves. The instance is remembered at
 * class level, so the fixture clears it before each test and nothing carries over from an earlier
 * one. A test then places components by hand or asks for the instance, steps a frame where
 * start-up or destruction has to take effect, and reads the outcome from the scene and the
 * captured log. The last test covers a base class that answers for its object's transforms.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "framework/cached_behaviour.h"
#include "framework/mono_singleton.h"
#include "framework/singleton.h"
#include "tests/support/test_engine.h"

namespace tonkerel {

class GuardLike : public Singleton<GuardLike> {
public:
    // Tells the two origins apart: 1 when Instance() had to make the holder, 0 when it found a
    // component already in the scene.
    int createdCalls = 0;

protected:
    void OnSingletonCreated() override { ++createdCalls; }
};

class SoundLike : public MonoSingleton<SoundLike> {};

}  // namespace tonkerel

namespace {

using tonkerel::GuardLike;
using tonkerel::SoundLike;

class SingletonTest : public ::testing::Test {
protected:
    SingletonTest() {
        GuardLike::resetClassState();
        SoundLike::resetClassState();
    }
    testsupport::TestEngine test;
    engine::Scene& scene = test.scene();
    engine::LogCapture log;
};

TEST_F(SingletonTest, FirstUseCreatesOnePersistentHolder) {
    GuardLike* first = GuardLike::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "(singleton) tonkerel::GuardLike");
    EXPECT_TRUE(first->gameObject().isPersistent());
    EXPECT_EQ(first->createdCalls, 1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info,
                             "[Singleton] An instance of tonkerel::GuardLike is needed in the "
                             "scene, so '(singleton) tonkerel::GuardLike' was created with "
                             "DontDestroyOnLoad."));
    log.lines();
    // Taken before the second call, so even one extra line from it would show as a difference.
    const size_t linesBefore = log.lines().size();
    EXPECT_EQ(GuardLike::Instance(), first);
    EXPECT_EQ(log.lines().size(), linesBefore) << "a second call logs nothing";
    EXPECT_EQ(scene.objectCount(), 1u);
}

TEST_F(SingletonTest, UsesTheOneAlreadyInTheSceneWithoutTheCreationHook) {
    GuardLike* placed = scene.createObject("TouchGuard").addComponent<GuardLike>();
    EXPECT_EQ(GuardLike::Instance(), placed);
    EXPECT_EQ(placed->createdCalls, 0);
    EXPECT_TRUE(placed->gameObject().isPersistent());
    EXPECT_TRUE(log.contains("[Singleton] Using instance already created: TouchGuard"));
}

TEST_F(SingletonTest, TwoInTheSceneIsAnErrorAndOneIsReturned) {
    GuardLike* a = scene.createObject("a").addComponent<GuardLike>();
    GuardLike* b = scene.createObject("b").addComponent<GuardLike>();
    GuardLike* got = GuardLike::Instance();
    // Which of the two is found first is left open, so either one passes.
    EXPECT_TRUE(got == a || got == b);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "[Singleton] Something went really wrong  - there should never be "
                             "more than 1 singleton! Reopening the scene might fix it."));
    // The error case hands back an instance without making its object persistent, unlike the case
    // with a single one in the scene.
    EXPECT_FALSE(got->gameObject().isPersistent());
}

TEST_F(SingletonTest, AfterDestructionAnswersNothingAndCreatesNothing) {
    GuardLike* instance = GuardLike::Instance();
    scene.destroy(instance->gameObject());
    // Destruction takes effect with the frame, so the class is asked about a missing instance only
    // after it.
    test.frame();
    EXPECT_EQ(GuardLike::Instance(), nullptr);
    EXPECT_EQ(GuardLike::Instance(), nullptr);
    // One message for each of the two calls above: the refusal is repeated, not logged once.
    EXPECT_EQ(log.count("[Singleton] Instance 'tonkerel::GuardLike' already destroyed on "
                        "application quit. Won't create again - returning null."),
              2u);
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(SingletonTest, MonoSingletonSecondComponentRemovesItselfOnly) {
    engine::GameObject& firstHolder = scene.createObject("sound");
    SoundLike* first = firstHolder.addComponent<SoundLike>();
    engine::GameObject& secondHolder = scene.createObject("sound again");
    // A handle turns empty when its component is gone, while a plain pointer would dangle after
    // the frame below.
    engine::Handle<SoundLike> second(secondHolder.addComponent<SoundLike>());
    test.frame();
    EXPECT_EQ(SoundLike::Instance(), first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(secondHolder.isAlive());
    EXPECT_EQ(secondHolder.getComponent<SoundLike>(), nullptr);
}

TEST_F(SingletonTest, MonoSingletonIsMadeWhenMissingAndRemadeAfterDestruction) {
    SoundLike* made = SoundLike::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "tonkerel::SoundLike");
    EXPECT_TRUE(made->gameObject().isPersistent());
    test.frame();
    EXPECT_EQ(SoundLike::Instance(), made) << "its own start-up step found itself";
    scene.destroy(made->gameObject());
    test.frame();
    SoundLike* again = SoundLike::Instance();
    ASSERT_NE(again, nullptr);
    // Checks life and not a different address, since a new component may be allocated where the
    // old one was.
    EXPECT_TRUE(again->isAlive());
}

TEST_F(SingletonTest, CachedBehaviourAnswersRectangleOnlyForUiObjects) {
    struct Cached : tonkerel::CachedBehaviour {};
    engine::GameObject& plain = scene.createObject("plain");
    Cached* onPlain = plain.addComponent<Cached>();
    EXPECT_EQ(onPlain->CachedGameObject(), &plain);
    EXPECT_EQ(onPlain->CachedTransform(), &plain.transform());
    EXPECT_EQ(onPlain->CachedRectTransform(), nullptr);

    engine::GameObject& ui = scene.createObject("ui");
    Cached* onUi = ui.addComponent<Cached>();
    // The transform is swapped after the component was added, so a rectangle looked up at
    // attachment would miss it.
    engine::RectTransform& rect = ui.replaceTransform<engine::RectTransform>();
    EXPECT_EQ(onUi->CachedRectTransform(), &rect);
}

}  // namespace
