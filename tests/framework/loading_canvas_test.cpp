// The loading screens: the percentage creeps by the drawn steps and stops at 99 until the load
// ends; the start-up screen shows, takes touches, survives a scene load and hides 0.2 s after
// it ended; the overlay over a picture removes itself 0.2 s after it ended, and a second one
// removes itself at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "framework/alpha_loading_canvas.h"
#include "framework/scene_loading_canvas.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::AlphaLoadingCanvas;
using tonkerel::LoadingCanvas;
using tonkerel::SceneLoadingCanvas;

constexpr float kStep = 1.0f / 60.0f;

class LoadingCanvasTest : public ::testing::Test {
protected:
    LoadingCanvasTest() {
        SceneLoadingCanvas::resetClassState();
        AlphaLoadingCanvas::resetClassState();
        test.engine().input().screenSize = {540.0f, 960.0f};
        events = test.scene().createObject("EventSystem").addComponent<engine::EventSystem>();
        events->gameObject().setPersistent(true);
    }
    ~LoadingCanvasTest() override {
        SceneLoadingCanvas::resetClassState();
        AlphaLoadingCanvas::resetClassState();
    }
    void runFor(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kStep)
            test.frame(kStep);
    }
    // What a finger in the middle of the screen lands on.
    engine::UiGraphic* underFinger() { return events->raycast({270.0f, 480.0f}).graphic; }

    testsupport::TestEngine test;
    engine::EventSystem* events = nullptr;
};

TEST_F(LoadingCanvasTest, ThePercentageCreepsByTheDrawnStepsAndWaitsAt99ForTheEnd) {
    SceneLoadingCanvas* canvas = SceneLoadingCanvas::Instance();
    canvas->StartLoading();
    EXPECT_EQ(canvas->loadingText->text(), "0%");
    int still = 0;
    for (int frame = 0; frame < 600; ++frame) {
        const int before = canvas->progress;
        test.frame(kStep);
        const int step = canvas->progress - before;
        EXPECT_TRUE(step >= 0 && step <= 5) << "frame " << frame;
        if (step == 0 && canvas->progress < 99) ++still;
        EXPECT_EQ(canvas->loadingText->text(), std::to_string(canvas->progress) + "%");
    }
    EXPECT_GT(still, 0) << "most draws are a zero step";
    EXPECT_EQ(canvas->progress, 99) << "600 frames bring it up, but never to 100";
    EXPECT_FLOAT_EQ(canvas->progressBar->fillAmount, 0.99f);

    canvas->EndLoading();
    EXPECT_EQ(canvas->loadingText->text(), "100%");
    test.frame(kStep);
    EXPECT_EQ(canvas->progress, 100);
}

TEST_F(LoadingCanvasTest, TheStartUpScreenTakesTouchesWhileLoadingAndHidesAfterItsEnd) {
    SceneLoadingCanvas* made = SceneLoadingCanvas::Instance();
    EXPECT_TRUE(made->gameObject().isPersistent());
    EXPECT_FALSE(made->loading()) << "one made on demand has ended at once";
    EXPECT_EQ(SceneLoadingCanvas::Instance(), made);
    runFor(0.25f);
    EXPECT_FALSE(made->shown()) << "and hides itself 0.2 s later";

    made->StartLoading();
    EXPECT_TRUE(made->shown());
    EXPECT_EQ(underFinger(), made->bg->getComponent<engine::UiImage>())
        << "the screen takes the touch";
    runFor(0.5f);
    EXPECT_TRUE(made->shown()) << "a load that started is not cut by the end made with it";
    test.scene().loadScene();
    test.frame(kStep);
    EXPECT_EQ(SceneLoadingCanvas::Instance(), made) << "it outlives the scene load";

    made->EndLoading();
    EXPECT_EQ(underFinger(), nullptr) << "ended, touches reach the screen below at once";
    runFor(0.15f);
    EXPECT_TRUE(made->shown());
    runFor(0.1f);
    EXPECT_FALSE(made->shown());
    EXPECT_EQ(made->loadingText->text(), "100%");
}

TEST_F(LoadingCanvasTest, ThePictureOverlayGoesAfterItsEndAndASecondOneRemovesItself) {
    AlphaLoadingCanvas* overlay = AlphaLoadingCanvas::Instance();
    overlay->progress = 40;
    overlay->StartLoading();
    EXPECT_EQ(overlay->loadingText->text(), "40%") << "it keeps the progress it had";
    test.frame(kStep);
    EXPECT_GE(overlay->progress, 40);
    EXPECT_EQ(underFinger(), overlay->bg);

    AlphaLoadingCanvas& second = AlphaLoadingCanvas::build(test.scene(), {});
    engine::Handle<engine::GameObject> secondObject(&second.gameObject());
    test.frame(kStep);
    EXPECT_FALSE(secondObject) << "one overlay at a time";
    EXPECT_EQ(AlphaLoadingCanvas::Instance(), overlay);

    engine::Handle<engine::GameObject> first(&overlay->gameObject());
    overlay->EndLoading();
    EXPECT_EQ(underFinger(), nullptr);
    runFor(0.15f);
    EXPECT_TRUE(first);
    runFor(0.1f);
    EXPECT_FALSE(first);
    EXPECT_FALSE(AlphaLoadingCanvas::exists());
    AlphaLoadingCanvas* fresh = AlphaLoadingCanvas::Instance();
    EXPECT_EQ(fresh->progress, 0) << "the next load starts a fresh overlay";

    engine::Handle<engine::GameObject> freshObject(&fresh->gameObject());
    test.scene().loadScene();
    EXPECT_FALSE(freshObject) << "it does not outlive its scene";
}

}  // namespace
