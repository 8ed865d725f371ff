#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "tests/support/test_engine.h"

namespace {

using engine::GameObject;

// Writes every lifecycle call into a shared journal.
class Recorder : public engine::Component {
public:
    Recorder(std::vector<std::string>& journal, std::string tag)
        : journal_(journal), tag_(std::move(tag)) {}

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }
    void onDestroy() override { note("destroy"); }

private:
    void note(const char* step) { journal_.push_back(tag_ + ":" + step); }
    std::vector<std::string>& journal_;
    std::string tag_;
};

class SceneTest : public ::testing::Test {
protected:
    // Before the engine, so it outlives the components that write to it as the scene closes.
    std::vector<std::string> journal;
    testsupport::TestEngine test;
    engine::Scene& scene = test.scene();
};

TEST_F(SceneTest, LifecycleRunsInOrderAcrossFrames) {
    GameObject& object = scene.createObject("a");
    object.addComponent<Recorder>(journal, "a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:enable"}));

    test.frame();
    test.frame();
    test.engine().setApplicationPaused(true);
    test.engine().setApplicationPaused(false);
    scene.destroy(object);
    EXPECT_TRUE(object.isAlive()) << "destruction waits for the end of the frame";
    test.frame();

    EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update",
                                                 "a:late", "a:update", "a:late", "a:pause",
                                                 "a:resume", "a:update", "a:late", "a:disable",
                                                 "a:destroy"}));
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(SceneTest, InactiveObjectsWaitForActivationAndDisableWalksChildren) {
    GameObject& parent = scene.createObject("parent");
    GameObject& child = scene.createObject("child", &parent);
    parent.setActive(false);
    child.addComponent<Recorder>(journal, "c");
    test.frame();
    EXPECT_TRUE(journal.empty()) << "nothing runs on an inactive object, not even awake";

    parent.setActive(true);
    test.frame();
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(journal, (std::vector<std::string>{"c:awake", "c:enable", "c:start", "c:update",
                                                 "c:late", "c:disable"}));
}

TEST_F(SceneTest, HandlesEmptyOnceDestroyedAndImmediateDestructionIsImmediate) {
    GameObject& parent = scene.createObject("parent");
    GameObject& child = scene.createObject("child", &parent);
    auto* recorder = child.addComponent<Recorder>(journal, "c");
    engine::Handle<GameObject> parentHandle(&parent);
    engine::Handle<GameObject> childHandle(&child);
    engine::Handle<Recorder> componentHandle(recorder);

    scene.destroy(parent);
    EXPECT_TRUE(childHandle);
    test.frame();
    EXPECT_FALSE(parentHandle);
    EXPECT_FALSE(childHandle) << "children go with their parent";
    EXPECT_FALSE(componentHandle);
    EXPECT_EQ(journal.back(), "c:destroy");

    GameObject& other = scene.createObject("other");
    engine::Handle<GameObject> otherHandle(&other);
    scene.destroyImmediate(other);
    EXPECT_FALSE(otherHandle);
    EXPECT_EQ(scene.find("other"), nullptr);
}

TEST_F(SceneTest, FindsByNameAndTypeAmongActiveObjects) {
    GameObject& shown = scene.createObject("box");
    GameObject& hidden = scene.createObject("hidden");
    hidden.addComponent<Recorder>(journal, "h");
    hidden.setActive(false);
    EXPECT_EQ(scene.find("box"), &shown);
    EXPECT_EQ(scene.find("hidden"), nullptr);
    EXPECT_EQ(scene.findObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(scene.findObjectOfType<Recorder>(true), nullptr);

    shown.addComponent<Recorder>(journal, "s");
    EXPECT_EQ(scene.findObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(scene.findObjectsOfType<Recorder>(true).size(), 2u);
}

TEST_F(SceneTest, ComponentsAddedDuringAFrameStartInTheNext) {
    struct Spawner : engine::Component {
        std::vector<std::string>* journal = nullptr;
        bool spawned = false;
        void update() override {
            if (spawned) return;
            spawned = true;
            gameObject().addComponent<Recorder>(*journal, "n");
        }
    };
    GameObject& object = scene.createObject("spawner");
    object.addComponent<Spawner>()->journal = &journal;
    test.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"n:awake", "n:enable"}));
    test.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"n:awake", "n:enable", "n:start", "n:update",
                                                 "n:late"}));
}

TEST_F(SceneTest, DestroyingOthersDuringTheWalkIsSafe) {
    struct Killer : engine::Component {
        std::vector<GameObject*> victims;
        void update() override {
            for (GameObject* victim : victims) scene().destroyImmediate(*victim);
            victims.clear();
        }
    };
    // The killer walks first, so the victims' turn comes after their destruction.
    Killer* killer = scene.createObject("killer").addComponent<Killer>();
    std::vector<GameObject*> victims;
    for (int i = 0; i < 20; ++i) {
        GameObject& victim = scene.createObject("victim");
        victim.addComponent<Recorder>(journal, 'v' + std::to_string(i));
        victims.push_back(&victim);
    }
    killer->victims = victims;
    journal.clear();
    test.frame();
    for (const std::string& line : journal) {
        EXPECT_EQ(line.find(":update"), std::string::npos) << line << " ran after its destruction";
    }
    EXPECT_EQ(scene.objectCount(), 1u);
}

TEST_F(SceneTest, WorldPositionAndScaleFollowTheParentChain) {
    GameObject& board = scene.createObject("board");
    board.transform().setLocalPosition({1.0f, 2.0f, 0.0f});
    board.transform().setLocalScale({2.0f, 2.0f, 1.0f});
    GameObject& box = scene.createObject("box", &board);
    box.transform().setLocalPosition({1.0f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(box.transform().position().x, 3.0f);
    EXPECT_FLOAT_EQ(box.transform().position().y, 4.0f);

    box.transform().setPosition({0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(box.transform().localPosition().x, -0.5f);
    EXPECT_FLOAT_EQ(box.transform().localPosition().y, -1.0f);

    // Re-parenting keeps the world placement unless asked otherwise.
    box.transform().setLocalPosition({1.0f, 1.0f, 0.0f});
    box.setParent(nullptr, true);
    EXPECT_FLOAT_EQ(box.transform().localPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(box.transform().localScale().x, 2.0f);
    EXPECT_TRUE(board.children().empty());

    board.setParent(&box);
    box.setParent(&board);
    EXPECT_EQ(box.parent(), nullptr) << "a parent cannot become its own descendant";
}

TEST_F(SceneTest, SceneChangeKeepsOnlyPersistentObjects) {
    GameObject& kept = scene.createObject("kept");
    GameObject& child = scene.createObject("child", &kept);
    child.setPersistent(true);  // marks the root of its tree
    scene.createObject("dropped");
    scene.loadScene();
    EXPECT_NE(scene.find("kept"), nullptr);
    EXPECT_NE(scene.find("child"), nullptr);
    EXPECT_EQ(scene.find("dropped"), nullptr);
}

TEST_F(SceneTest, TimeScaleSlowsGameTimeButNotRealTime) {
    engine::Time& time = test.engine().time();
    test.frame(0.5f);
    time.setTimeScale(0.0f);
    test.frame(0.5f);
    time.setTimeScale(2.0f);
    test.frame(0.5f);
    EXPECT_DOUBLE_EQ(time.time(), 1.5);
    EXPECT_DOUBLE_EQ(time.realtimeSinceStartup(), 1.5);
    EXPECT_FLOAT_EQ(time.deltaTime(), 1.0f);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 0.5f);
    EXPECT_EQ(time.frameCount(), 3u);
    time.markLevelLoaded();
    test.frame(0.25f);
    EXPECT_DOUBLE_EQ(time.timeSinceLevelLoad(), 0.5);
}

TEST(RandomTest, SameSeedSameSequenceAndBoundsHold) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const int x = a.range(-3, 4);
        EXPECT_EQ(x, b.range(-3, 4));
        EXPECT_GE(x, -3);
        EXPECT_LT(x, 4);
        differs |= x != c.range(-3, 4);
        const float v = a.value();
        b.value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.below(0), 0u);
    EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace
