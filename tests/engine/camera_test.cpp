// The orthographic camera: screen pixels to world units and back, around wherever it stands.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "tests/support/test_engine.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        test.engine().input().screenSize = {540.0f, 960.0f};
        engine::GameObject& object = test.scene().createObject("Camera");
        object.transform().setLocalPosition({1.0f, -2.0f, -10.0f});
        camera = object.addComponent<engine::Camera>();
        camera->setOrthographicSize(4.0f);
    }

    testsupport::TestEngine test;
    engine::Camera* camera = nullptr;
};

TEST_F(CameraTest, ScreenEdgesAreTheVisibleRectangleAroundTheCamera) {
    EXPECT_FLOAT_EQ(camera->aspect(), 540.0f / 960.0f);
    const engine::Vec3 low = camera->screenToWorldPoint({0.0f, 0.0f});
    const engine::Vec3 high = camera->screenToWorldPoint({540.0f, 960.0f});
    const engine::Vec3 centre = camera->screenToWorldPoint({270.0f, 480.0f});
    EXPECT_FLOAT_EQ(high.y - low.y, 8.0f) << "twice the orthographic size";
    EXPECT_FLOAT_EQ(high.x - low.x, 8.0f * 540.0f / 960.0f);
    EXPECT_FLOAT_EQ(centre.x, 1.0f);
    EXPECT_FLOAT_EQ(centre.y, -2.0f);
    EXPECT_FLOAT_EQ(centre.z, -10.0f);
}

TEST_F(CameraTest, WorldToScreenAndBackGiveThePointAgain) {
    for (const engine::Vec3 world :
         {engine::Vec3{1.0f, -2.0f, 0.0f}, engine::Vec3{-1.2f, 1.5f, 0.0f},
          engine::Vec3{3.25f, -5.9f, 0.0f}, engine::Vec3{9.0f, 7.0f, 0.0f}}) {
        const engine::Vec3 back = camera->screenToWorldPoint(camera->worldToScreenPoint(world));
        EXPECT_NEAR(back.x, world.x, 1e-5f);
        EXPECT_NEAR(back.y, world.y, 1e-5f);
    }
    for (const engine::Vec2 screen :
         {engine::Vec2{0.0f, 0.0f}, engine::Vec2{30.0f, 400.0f}, engine::Vec2{539.0f, 959.0f}}) {
        const engine::Vec2 back = camera->worldToScreenPoint(camera->screenToWorldPoint(screen));
        EXPECT_NEAR(back.x, screen.x, 1e-3f);
        EXPECT_NEAR(back.y, screen.y, 1e-3f);
    }
}

TEST_F(CameraTest, FollowsTheScreenSize) {
    test.engine().input().screenSize = {1000.0f, 500.0f};
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    EXPECT_FLOAT_EQ(
        camera->screenToWorldPoint({1000.0f, 0.0f}).x - camera->screenToWorldPoint({0.0f, 0.0f}).x,
        16.0f);
}

}  // namespace
