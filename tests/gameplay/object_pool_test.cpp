#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "gameplay/object_pool.h"
#include "tests/support/test_engine.h"

namespace {

using engine::GameObject;
using tonkerel::ObjectPool;

class ObjectPoolTest : public ::testing::Test {
protected:
    GameObject* make(const char* name) { return &test.scene().createObject(name); }
    testsupport::TestEngine test;
    ObjectPool pool;
};

TEST_F(ObjectPoolTest, TakeReusesReleasedObjectsInOrder) {
    EXPECT_EQ(pool.take(), nullptr) << "the pool makes nothing itself";
    GameObject* a = make("a");
    GameObject* b = make("b");
    pool.addActive(a);
    pool.addActive(b);
    pool.releaseAll();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(pool.take(), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(pool.activeObjects().size(), 1u);
    EXPECT_EQ(pool.take(), b);
    EXPECT_EQ(pool.take(), nullptr);
}

TEST_F(ObjectPoolTest, ReleaseKeepsOrSetsVisibility) {
    GameObject* a = make("a");
    GameObject* b = make("b");
    pool.addActive(a);
    pool.addActive(b);
    pool.release(a);
    EXPECT_TRUE(a->activeSelf()) << "plain release leaves visibility alone";
    pool.release(b, false);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(pool.activeObjects().empty());
    EXPECT_EQ(pool.freeObjects().size(), 2u);
}

TEST_F(ObjectPoolTest, TakeSkipsObjectsDestroyedWhileFree) {
    GameObject* a = make("a");
    pool.addActive(a);
    pool.releaseAll();
    test.scene().destroy(*a);
    test.frame();
    EXPECT_EQ(pool.take(), nullptr);
    EXPECT_TRUE(pool.freeObjects().empty());
}

TEST_F(ObjectPoolTest, DestroyAllDestroysAtOnce) {
    GameObject* a = make("a");
    GameObject* b = make("b");
    pool.addActive(a);
    pool.addActive(b);
    pool.release(b);
    engine::Handle<GameObject> ha(a), hb(b);
    pool.destroyAll();
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);
    EXPECT_TRUE(pool.activeObjects().empty());
    EXPECT_TRUE(pool.freeObjects().empty());
}

}  // namespace
