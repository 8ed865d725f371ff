// The window draws a frame only when it shows something new: the idle menu is not drawn again,
// while a toast, a flicked list's glide and a press are drawn in every frame they change.
#include <gtest/gtest.h>

#include <memory>

#include "app/frame_painter.h"
#include "app/main_scene.h"
#include "app/song_menu_panel.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/recycling_list_view.h"
#include "framework/toast_view.h"
#include "screens/main_menu_controller.h"
#include "tests/app/main_scene_fixture.h"

namespace {

class IdleRedrawTest : public scenetest::MainSceneFixture {
protected:
    void SetUp() override {
        engine::EngineOptions options;
        options.audio = engine::AudioMode::None;
        startEngine(options);
        engine::WindowOptions windowOptions;
        windowOptions.width = 540;
        windowOptions.height = 960;
        windowOptions.highDpi = false;
        windowOptions.offscreen = true;
        windowOptions.forceSoftware = true;
        window = engine::Window::create(windowOptions);
        ASSERT_NE(window, nullptr);
        window->pollEvents(*engine);
        buildScene();
        main->useTextMetrics(&window->textMetrics());
        window->renderer().setTextureLibrary(&engine->textures());
        engine::Scene* scene = &engine->scene();
        engine::Camera* camera = main->field.parts.camera;
        window->setFrameDrawer(
            [scene, camera](engine::DrawList& list) { tonkerel::FramePainter::paint(*scene, *camera, list); });
        engine->setDrawHook([this] { window->drawFrame(); });
        frame();
        main->menu->showMainMenu();
        runFor(3.0);  // the menu's opening moves
    }
    void TearDown() override {
        if (engine) engine->setDrawHook({});
        window.reset();
        close();
    }

    // How many of the next `frames` frames were drawn.
    int drawnOver(int frames) {
        const std::uint64_t before = window->renderer().presentCount();
        for (int i = 0; i < frames; ++i)
            frame();
        return static_cast<int>(window->renderer().presentCount() - before);
    }
    // The middle of the song list on screen, in input coordinates (y up).
    engine::Vec2 listMiddle() const {
        const engine::RectF r =
            engine::RectTransform::of(main->songMenu->list()->gameObject())->rectInCanvas();
        const float scale = main->field.canvas->getComponent<engine::Canvas>()->scaleFactor();
        return {(r.x + r.w * 0.5f) * scale, (r.y + r.h * 0.5f) * scale};
    }
    double now() const { return engine->time().realtimeSinceStartup(); }

    std::unique_ptr<engine::Window> window;
};

TEST_F(IdleRedrawTest, AnIdleMenuIsNotDrawnAgainButAToastIsWhileItMoves) {
    EXPECT_EQ(drawnOver(60), 0);

    tonkerel::MainScene::showToast("Saved");
    EXPECT_EQ(drawnOver(60), 60) << "the toast rises and fades every frame";
    runFor(tonkerel::ToastView::kSeconds);
    EXPECT_EQ(drawnOver(60), 0) << "gone, nothing is drawn again";
}

TEST_F(IdleRedrawTest, AFlickedListIsDrawnAllAlongItsGlide) {
    const engine::Vec2 at = listMiddle();
    engine->input().pressTouch(0, at, now());
    EXPECT_EQ(drawnOver(1), 0) << "a press on the list alone changes nothing";
    engine->input().moveTouch(0, {at.x, at.y + 40.0f}, now());
    frame();  // past the drag threshold: the drag begins
    for (int step = 2; step <= 4; ++step) {
        engine->input().moveTouch(0, {at.x, at.y + 40.0f * static_cast<float>(step)}, now());
        EXPECT_EQ(drawnOver(1), 1) << "dragged, the list moves with the finger";
    }
    engine->input().releaseTouch(0, {at.x, at.y + 160.0f}, now());
    EXPECT_EQ(drawnOver(10), 10) << "let go, the list glides on";
    runFor(5.0);
    EXPECT_EQ(drawnOver(30), 0) << "at rest, nothing is drawn again";
}

TEST_F(IdleRedrawTest, AnUncoveredWindowIsDrawnAgain) {
    EXPECT_EQ(drawnOver(5), 0);
    window->renderer().forgetShown();
    EXPECT_EQ(drawnOver(5), 1) << "once, then the screen shows the picture again";
}

}  // namespace
