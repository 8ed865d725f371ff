// The back-key stack: keys count up from 1 and a base entry restarts them; removal anywhere
// keeps the others' order; a release runs the top entry (popped first unless kept), with the
// touch guard held so a second release right after does nothing; a held key, a switch off or
// a held guard keeps it from running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "framework/back_key_manager.h"
#include "framework/touch_guard.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::BackKeyManager;
using tonkerel::TouchGuard;
using Keys = std::vector<std::uint32_t>;

class BackKeyManagerTest : public ::testing::Test {
protected:
    BackKeyManagerTest() {
        BackKeyManager::resetClassState();
        TouchGuard::resetClassState();
        keys = BackKeyManager::Instance();
        guard = TouchGuard::Instance();
        test.frame();
    }
    void frame() { test.frame(); }
    void pressBack() {
        test.engine().input().pressKey(engine::Key::Escape, 0.0);
        frame();
    }
    void releaseBack() {
        test.engine().input().releaseKey(engine::Key::Escape, 0.0);
        frame();
    }
    void back() {
        pressBack();
        releaseBack();
    }
    // Long enough for the guard a back action takes to let go.
    void settle() {
        for (int i = 0; i < 15; ++i)
            frame();
    }
    BackKeyManager::Action note(std::string what) {
        return [this, what] { journal.push_back(what); };
    }

    testsupport::TestEngine test;
    BackKeyManager* keys = nullptr;
    TouchGuard* guard = nullptr;
    std::vector<std::string> journal;
};

TEST_F(BackKeyManagerTest, KeysCountUpRemovalKeepsTheOrderAndABaseRestartsThem) {
    EXPECT_TRUE(keys->IsBackKeyEnabledByTouchGuard());
    EXPECT_TRUE(keys->IsBackKeyEnabledByFunction());
    EXPECT_EQ(keys->PushBackKey(note("a"), true), 1u);
    EXPECT_EQ(keys->PushBackKey(note("b"), true), 2u);
    EXPECT_EQ(keys->PushBackKey(note("c"), true), 3u);

    EXPECT_EQ(keys->RemoveIfContains(2), 0u);
    EXPECT_EQ(keys->keys(), (Keys{1, 3}));
    EXPECT_EQ(keys->RemoveIfContains(7), 7u) << "not on the stack";
    EXPECT_EQ(keys->RemoveIfContains(0), 0u);
    EXPECT_EQ(keys->RemoveIfContains(3), 0u) << "the top";
    EXPECT_EQ(keys->keys(), (Keys{1}));

    EXPECT_EQ(keys->SetBaseBackKey(note("base"), false), 1u);
    EXPECT_EQ(keys->keys(), (Keys{1}));
    keys->ClearBackKeyStack();
    EXPECT_FALSE(keys->HasBackKey());
    EXPECT_EQ(keys->RemoveIfContains(1), 1u) << "an empty stack removes nothing";
}

TEST_F(BackKeyManagerTest, AReleaseRunsTheTopEntryPoppedFirstUnlessKept) {
    keys->PushBackKey(note("kept"), false);
    keys->PushBackKey(
        [this] { journal.push_back(keys->keys().size() == 1 ? "once, popped" : "once, on top"); },
        true);

    pressBack();
    EXPECT_TRUE(journal.empty()) << "a held key does nothing until it is let go";
    releaseBack();
    EXPECT_EQ(journal, (std::vector<std::string>{"once, popped"}));
    EXPECT_TRUE(guard->IsGuarded());

    back();
    EXPECT_EQ(journal.size(), 1u) << "a second release while the guard holds is ignored";
    settle();
    back();
    settle();
    back();
    EXPECT_EQ(journal, (std::vector<std::string>{"once, popped", "kept", "kept"}));
    EXPECT_EQ(keys->keys(), (Keys{1}));
}

TEST_F(BackKeyManagerTest, NothingRunsWhileSwitchedOffOrGuarded) {
    keys->PushBackKey(note("back"), false);
    keys->SetBackKeyEnabledByFunction(false);
    back();
    keys->SetBackKeyEnabledByFunction(true);
    keys->SetBackKeyEnabledByTouchGuard(false);
    back();
    keys->SetBackKeyEnabledByTouchGuard(true);
    guard->Guard("Load");
    back();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(BackKeyManager::ClaimsBackKey());

    guard->Clear("Load");
    back();
    EXPECT_EQ(journal, (std::vector<std::string>{"back"}));
}

TEST_F(BackKeyManagerTest, OnePlacedInTheSceneStartsSwitchedOff) {
    test.scene().destroyImmediate(keys->gameObject());
    BackKeyManager::resetClassState();
    BackKeyManager* placed = test.scene().createObject("BackKeys").addComponent<BackKeyManager>();
    EXPECT_EQ(BackKeyManager::Instance(), placed);
    EXPECT_FALSE(placed->IsBackKeyEnabledByTouchGuard());
    EXPECT_FALSE(placed->IsBackKeyEnabledByFunction());
    placed->PushBackKey(note("back"), true);
    back();
    EXPECT_TRUE(journal.empty());
}

}  // namespace
