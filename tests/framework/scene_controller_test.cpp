// The scene controller: scene changes at the end of the frame behind the loading screen, the
// history that "back" walks and the title and home scenes empty, the back key on the window
// shown last, and the standard error message with its buttons' own click sounds.
#include "framework/scene_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/alpha_loading_canvas.h"
#include "framework/back_key_manager.h"
#include "framework/button_click_sound.h"
#include "framework/popup_window/common_popup_window.h"
#include "framework/popup_window/popup_window_manager.h"
#include "framework/scene_loading_canvas.h"
#include "framework/touch_guard.h"
#include "tests/engine/ui_test_support.h"

namespace {

using Dorvane::GameComponent::Common::UI::PopupWindow::CommonPopupWindow;
using Dorvane::GameComponent::Common::UI::PopupWindow::PopupLook;
using Dorvane::GameComponent::Common::UI::PopupWindow::PopupWindowManager;
using tonkerel::AlphaLoadingCanvas;
using tonkerel::SceneController;
using tonkerel::SceneLoadingCanvas;
using History = std::vector<std::string>;

void resetFramework() {
    SceneController::resetClassState();
    SceneLoadingCanvas::resetClassState();
    AlphaLoadingCanvas::resetClassState();
    tonkerel::BackKeyManager::resetClassState();
    tonkerel::TouchGuard::resetClassState();
}

class SceneHistoryTest : public ::testing::Test {
protected:
    SceneHistoryTest() {
        resetFramework();
        // Each scene is one object named after it, with its controller.
        for (const char* name : {"A", "B", "SceneTitle", "SceneMyPage"}) {
            SceneController::registerScene(name, [name](engine::Scene& scene) {
                scene.createObject(name).addComponent<SceneController>();
            });
        }
        test.scene().createObject("A").addComponent<SceneController>();
        SceneController::setActiveSceneName("A");
        test.frame();
    }
    ~SceneHistoryTest() override { resetFramework(); }

    SceneController& controller() { return *test.scene().findObjectOfType<SceneController>(); }
    // Changes (or goes back) and runs the frame that loads the scene; the name it is in then.
    std::string go(const std::string& name) {
        controller().ChangeScene(name, true);
        test.frame();
        return inScene();
    }
    std::string back(bool* wentBack) {
        *wentBack = controller().OnClickBack({});
        test.frame();
        return inScene();
    }
    std::string inScene() {
        const std::string name = controller().GetSceneName();
        EXPECT_NE(test.scene().find(name), nullptr) << "the scene's objects are there";
        return name;
    }

    testsupport::TestEngine test;
    engine::LogCapture log;
};

TEST_F(SceneHistoryTest, BackWalksTheHistoryAndTheTitleAndHomeScenesEmptyIt) {
    controller().ChangeScene("B", true);
    EXPECT_NE(test.scene().find("A"), nullptr) << "the old scene stays until the frame is over";
    EXPECT_TRUE(SceneLoadingCanvas::Instance()->loading());
    test.frame();
    EXPECT_EQ(inScene(), "B");
    EXPECT_EQ(test.scene().find("A"), nullptr);
    EXPECT_EQ(SceneController::history(), History{"A"});
    test.frame();
    EXPECT_FALSE(SceneLoadingCanvas::Instance()->loading())
        << "B's controller ended the loading screen";

    bool wentBack = false;
    EXPECT_EQ(back(&wentBack), "A");
    EXPECT_TRUE(wentBack);
    EXPECT_TRUE(SceneController::history().empty());
    EXPECT_EQ(back(&wentBack), "SceneTitle");
    EXPECT_FALSE(wentBack) << "nothing to go back to: the title";

    EXPECT_EQ(go("A"), "A");
    EXPECT_EQ(SceneController::history(), History{"SceneTitle"});
    EXPECT_EQ(go("SceneMyPage"), "SceneMyPage");
    EXPECT_TRUE(SceneController::history().empty()) << "home empties it, though it pushed first";

    EXPECT_EQ(go("Nowhere"), "SceneMyPage");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "No scene named 'Nowhere'"));
    EXPECT_TRUE(SceneController::history().empty());

    go("A");
    go("B");
    EXPECT_EQ(SceneController::history(), (History{"SceneMyPage", "A"}));
    SceneController::BackToHistory("A");
    EXPECT_EQ(SceneController::history(), History{"SceneMyPage"});
    SceneController::BackToHistory("X");
    EXPECT_EQ(SceneController::history(), History{"SceneMyPage"}) << "emptied, then home pushed";
    SceneController::BackToHistory("SceneTitle");
    EXPECT_TRUE(SceneController::history().empty());
}

class SceneControllerPopupTest : public uitest::UiTest {
protected:
    SceneControllerPopupTest() {
        resetFramework();
        tonkerel::TouchGuard::Instance()->InitEventSystem();
        controller = scene.createObject("SceneController").addComponent<SceneController>();
        controller->usePopups(&manager);
        frame();
    }
    ~SceneControllerPopupTest() override { resetFramework(); }

    void pressBack() {
        input().pressKey(engine::Key::Escape, now());
        frame();
    }
    void releaseBack() {
        input().releaseKey(engine::Key::Escape, now());
        frame();
    }
    CommonPopupWindow* window() { return manager.Get<CommonPopupWindow>(); }

    PopupWindowManager& manager = PopupWindowManager::build(scene, PopupLook{});
    SceneController* controller = nullptr;
};

TEST_F(SceneControllerPopupTest, TheErrorMessageShowsItsLinesAndOkLeavesIt) {
    controller->ShowErrorPopup(7, "The service did not answer.<br>Try again later.", false);
    CommonPopupWindow* shown = window();
    EXPECT_TRUE(shown->IsOpen());
    EXPECT_EQ(shown->titleText->text(), "Error");
    EXPECT_EQ(shown->BodyText()->text(), "The service did not answer.\nTry again later.");
    EXPECT_TRUE(shown->okButtonContainerGameObject->activeSelf());
    EXPECT_FALSE(shown->cancelButtonContainerGameObject->activeSelf());
    EXPECT_TRUE(shown->overlayBg->activeSelf());
    EXPECT_TRUE(AlphaLoadingCanvas::Instance()->ended()) << "a picture's overlay gives way to it";
    EXPECT_EQ(controller->backPopup(), shown);
    using Sound = tonkerel::ButtonClickSound;
    for (auto [button, kind] : {std::pair{shown->okButton, Sound::Kind::Ok},
                                std::pair{shown->cancelButton, Sound::Kind::Cancel},
                                std::pair{shown->xCloseButton, Sound::Kind::Cancel}}) {
        const auto* sound = button->gameObject().getComponent<Sound>();
        ASSERT_NE(sound, nullptr) << button->gameObject().name() << " plays its own click sound";
        EXPECT_EQ(Sound::clipName(sound->kind), Sound::clipName(kind));
    }

    frames(40);
    shown->okButton->click();
    EXPECT_FALSE(shown->IsOpen()) << "with no title scene, OK closes it";

    int okRuns = 0;
    controller->ShowErrorPopup(0, "whatever it says", true, [&okRuns] { ++okRuns; });
    EXPECT_EQ(shown->BodyText()->text(), SceneController::kDefaultErrorMessage);
    frames(40);
    shown->okButton->click();
    EXPECT_EQ(okRuns, 1);
    EXPECT_TRUE(shown->IsOpen()) << "the caller's action decides";
}

TEST_F(SceneControllerPopupTest, TheBackKeyClosesTheWindowShownLastOnce) {
    pressBack();
    releaseBack();
    EXPECT_FALSE(controller->holdsBackPress()) << "no window: the press is not the controller's";

    // A window that takes no back-key entry: the press closes it, once it is in.
    CommonPopupWindow& shown = *window();
    auto showPlain = [&shown] {
        shown.Show(
            "Notice", "Saved", [&shown] { shown.Hide(false); }, {}, {}, {}, std::nullopt,
            std::nullopt, false);
    };
    showPlain();
    frame();
    pressBack();
    EXPECT_TRUE(shown.IsOpen()) << "sliding in, the touch guard holds the key";
    releaseBack();
    frames(40);
    ASSERT_EQ(shown.backKey(), 0u);
    pressBack();
    EXPECT_FALSE(shown.IsOpen());
    EXPECT_EQ(controller->backPopup(), nullptr);
    frames(30);
    EXPECT_TRUE(controller->holdsBackPress()) << "held down: the release is still this press's";
    releaseBack();
    EXPECT_FALSE(controller->holdsBackPress());

    // One that takes the release through the back-key stack: the press leaves it.
    controller->ShowErrorPopup(0, "", true);
    frames(40);
    ASSERT_NE(shown.backKey(), 0u);
    pressBack();
    EXPECT_TRUE(shown.IsOpen());
    releaseBack();
    EXPECT_FALSE(shown.IsOpen());
    EXPECT_FALSE(controller->holdsBackPress());
}

}  // namespace
