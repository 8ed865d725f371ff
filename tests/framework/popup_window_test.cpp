// Popup windows and their manager: one window per class, made from its template and set up
// once; the manager's own common window when the list has none; the slide in, the once-only
// open and close callbacks, the back key each open window takes and the touch guard while one
// slides; the controller's back-popup slot; what each ready-made window's buttons do; and the
// picture window's picture from a real web server.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/image_codec.h"
#include "engine/platform/web_client.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "framework/back_key_manager.h"
#include "framework/network_picture.h"
#include "framework/popup_window/common_popup_window.h"
#include "framework/popup_window/i_back_popup_holder.h"
#include "framework/popup_window/image_message_popup_window.h"
#include "framework/popup_window/popup_window_layout.h"
#include "framework/popup_window/popup_window_manager.h"
#include "framework/popup_window/simple_message_popup_window.h"
#include "framework/popup_window/yes_no_popup_window.h"
#include "framework/touch_guard.h"
#include "tests/engine/ui_test_support.h"
#include "tests/support/loopback_server.h"

namespace Dorvane::GameComponent::Common::UI::PopupWindow {

// A window that counts its set-ups.
class CountingPopupWindow : public BasePopupWindow {
public:
    static PopupWindowTemplate Template() {
        return {"CountingPopupWindow", [](engine::Scene& scene) -> BasePopupWindow& {
                    PopupWindowFrame frame = PopupWindowLayout::frame(
                        scene, "CountingPopupWindow", "CountingMask", 400.0f, 100.0f, PopupLook{});
                    auto* window = frame.root->addComponent<CountingPopupWindow>();
                    window->windowTransform = frame.window;
                    window->windowBackImage = frame.backdrop;
                    window->mask = frame.mask;
                    return *window;
                }};
    }
    void Initialize() override {
        ++initializeCalls;
        BasePopupWindow::Initialize();
    }
    int initializeCalls = 0;
    engine::Button* mask = nullptr;
};

// No template names it.
class UnlistedPopupWindow : public BasePopupWindow {};

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow

namespace {

using namespace Dorvane::GameComponent::Common::UI::PopupWindow;
using tonkerel::BackKeyManager;
using tonkerel::TouchGuard;

class FakeSceneController : public IBackPopupHolder {
public:
    void RegisterBackPopup(BasePopupWindow& window) override { slot = &window; }
    void UnRegisterBackPopup() override { slot = nullptr; }
    BasePopupWindow* slot = nullptr;
};

class PopupWindowTest : public uitest::UiTest {
protected:
    PopupWindowTest() {
        BackKeyManager::resetClassState();
        TouchGuard::resetClassState();
        TouchGuard::Instance()->InitEventSystem();
        manager.sceneController = &controller;
        manager.popupWindowPrefabList.push_back(CountingPopupWindow::Template());
        manager.Initialize();
        frame();
    }
    void runFor(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    void back() {
        input().pressKey(engine::Key::Escape, now());
        frame();
        input().releaseKey(engine::Key::Escape, now());
        frame();
    }
    // A finger beside the panel, as a player taps there.
    void tapBeside() { tap({30.0f, 30.0f}); }
    static float panelY(const BasePopupWindow& window) {
        return window.windowTransform->anchoredPosition().y;
    }
    std::vector<std::uint32_t> backKeys() const { return BackKeyManager::Instance()->keys(); }

    engine::LogCapture log;
    FakeSceneController controller;
    PopupWindowManager& manager = PopupWindowManager::build(scene, PopupLook{});
};

TEST_F(PopupWindowTest, EachClassGetsOneWindowSetUpOnceFromItsTemplate) {
    int initializerRuns = 0;
    manager.SetInitializer<CountingPopupWindow>([&](CountingPopupWindow&) { ++initializerRuns; });
    CountingPopupWindow* first = manager.Get<CountingPopupWindow>();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->gameObject().activeSelf()) << "Get does not show it";
    EXPECT_EQ(first->manager(), &manager);
    YesNoPopupWindow* question = manager.Get<YesNoPopupWindow>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(manager.Get<CountingPopupWindow>(), first);
    EXPECT_EQ(first->initializeCalls, 1);
    EXPECT_EQ(initializerRuns, 1);
    EXPECT_EQ(manager.gameObject().children().back(), &first->gameObject())
        << "brought to the front";

    // Too late: the class is set up already, so it stays stored and never runs.
    manager.SetInitializer<CountingPopupWindow>([&](CountingPopupWindow&) { ++initializerRuns; });
    scene.destroyImmediate(first->gameObject());
    CountingPopupWindow* again = manager.Get<CountingPopupWindow>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->initializeCalls, 0) << "a class is set up once, whatever its window";
    EXPECT_EQ(initializerRuns, 1);
    EXPECT_TRUE(manager.hasInitializer(typeid(CountingPopupWindow)));

    const std::size_t objects = scene.objectCount();
    EXPECT_EQ(manager.Get<UnlistedPopupWindow>(), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "'UnlistedPopupWindow'"));
    EXPECT_EQ(scene.objectCount(), objects) << "nothing made";
}

TEST_F(PopupWindowTest, WithoutACommonTemplateTheManagersOwnIsMadeAndKeptHidden) {
    BasePopupWindow* own = manager.resourceWindow();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(dynamic_cast<CommonPopupWindow*>(own), nullptr);
    EXPECT_FALSE(own->gameObject().activeSelf());
    EXPECT_FALSE(own->IsOpen());
    ASSERT_NE(manager.findTemplate("CommonPopupWindow"), nullptr);

    CommonPopupWindow* common = manager.Get<CommonPopupWindow>();
    ASSERT_NE(common, nullptr);
    EXPECT_NE(common, own) << "Get makes its own from the template";
}

TEST_F(PopupWindowTest, ShowSlidesInWhileTouchesWaitThenRunsOpenCallbacksOnceAndTakesTheBackKey) {
    CountingPopupWindow& window = *manager.Get<CountingPopupWindow>();
    int opened = 0, closed = 0, maskTaps = 0;
    window.mask->onClick.addListener([&] { ++maskTaps; });
    window.onOpenCb.addListener([&] { ++opened; });
    window.onCloseCb.addListener([&] { ++closed; });
    EXPECT_FLOAT_EQ(panelY(window), BasePopupWindow::TOP_Y) << "off screen once set up";

    window.Show();
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(controller.slot, &window);
    tapBeside();
    runFor(0.2f);
    EXPECT_GT(panelY(window), 0.0f);
    EXPECT_LT(panelY(window), BasePopupWindow::TOP_Y);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(maskTaps, 0) << "a tap during the slide does not land";
    EXPECT_TRUE(backKeys().empty()) << "the back key is taken once the window is in";

    runFor(0.3f);
    EXPECT_FLOAT_EQ(panelY(window), 0.0f);
    EXPECT_FLOAT_EQ(window.windowBackImage->color.a, BasePopupWindow::BACKGROUND_ALPHA);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(backKeys(), std::vector<std::uint32_t>{window.backKey()});
    tapBeside();
    EXPECT_EQ(maskTaps, 1);

    window.Hide(false);
    EXPECT_EQ(closed, 1) << "at once";
    EXPECT_FALSE(window.gameObject().activeSelf());
    EXPECT_TRUE(backKeys().empty());
    EXPECT_EQ(controller.slot, nullptr);
    EXPECT_TRUE(TouchGuard::Instance()->IsGuarded()) << "what lies under it waits a moment";

    window.Show();
    runFor(0.6f);
    window.Hide(false);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(PopupWindowTest, TheBackKeyClosesTheWindowOnTopAndNothingWhileOneSlidesIn) {
    SimpleMessagePopupWindow& below = *manager.Get<SimpleMessagePopupWindow>();
    YesNoPopupWindow& above = *manager.Get<YesNoPopupWindow>();
    below.Show("Notice", "Below");
    runFor(0.6f);
    above.Show(
        "Sure?", "Above", [] {}, [] {});
    back();
    EXPECT_TRUE(above.IsOpen()) << "still sliding in";
    runFor(0.6f);

    back();
    EXPECT_FALSE(above.IsOpen());
    EXPECT_TRUE(below.IsOpen());
    back();
    EXPECT_TRUE(below.IsOpen()) << "a second release right after the first does nothing";
    runFor(0.25f);
    back();
    EXPECT_FALSE(below.IsOpen());
    EXPECT_TRUE(backKeys().empty());
}

TEST_F(PopupWindowTest, HidingAnyWindowEmptiesTheBackPopupSlot) {
    SimpleMessagePopupWindow& a = *manager.Get<SimpleMessagePopupWindow>();
    CountingPopupWindow& b = *manager.Get<CountingPopupWindow>();
    a.Show("A", "first", false);
    b.Show(false);
    EXPECT_EQ(controller.slot, &b);
    a.Hide(false);
    EXPECT_EQ(controller.slot, nullptr);
    EXPECT_TRUE(b.IsOpen());
}

TEST_F(PopupWindowTest, TheCommonWindowShowsOnlyTheButtonsGivenAndLeavesClosingToThem) {
    CommonPopupWindow& window = *manager.Get<CommonPopupWindow>();
    auto label = [](engine::Button* button) {
        return button->gameObject().getComponentInChildren<engine::Text>(true)->text();
    };
    int oks = 0, masks = 0;
    window.Show(
        CommonPopupWindow::ERROR_TITLE, "Try\nagain", [&] { ++oks; }, {}, [&] { ++masks; }, {},
        std::nullopt, std::nullopt, true, true);
    EXPECT_EQ(window.titleText->text(), "Error");
    EXPECT_EQ(window.BodyText()->text(), "Try\nagain");
    EXPECT_TRUE(window.okButtonContainerGameObject->activeSelf());
    EXPECT_FALSE(window.cancelButtonContainerGameObject->activeSelf());
    EXPECT_FALSE(window.xCloseButtonContainerGameObject->activeSelf());
    EXPECT_TRUE(window.overlayBg->activeSelf());
    EXPECT_EQ(label(window.okButton), "OK") << "no label given keeps the button's own";

    window.okButton->click();
    window.mask->click();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(masks, 1);
    EXPECT_TRUE(window.IsOpen()) << "the action decides whether it closes";

    window.Show(
        "Notice", "Leave?", {}, [&window] { window.Hide(false); }, {}, [] {}, "Stay", "Leave", true,
        false);
    EXPECT_FALSE(window.okButtonContainerGameObject->activeSelf());
    EXPECT_TRUE(window.cancelButtonContainerGameObject->activeSelf());
    EXPECT_TRUE(window.xCloseButtonContainerGameObject->activeSelf());
    EXPECT_FALSE(window.overlayBg->activeSelf());
    EXPECT_EQ(label(window.okButton), "Stay");
    EXPECT_EQ(label(window.cancelButton), "Leave");
    window.okButton->click();
    EXPECT_EQ(oks, 1) << "an OK without its action does nothing";
    window.cancelButton->click();
    EXPECT_FALSE(window.IsOpen());
}

TEST_F(PopupWindowTest, NoClosesTheQuestionOnlyWithoutItsOwnAction) {
    YesNoPopupWindow& window = *manager.Get<YesNoPopupWindow>();
    struct Case {
        bool noAction;
        bool openAfterNo;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        int yes = 0, no = 0;
        window.Show(
            "Sure?", "Really", [&] { ++yes; },
            c.noAction ? YesNoPopupWindow::Action([&] { ++no; }) : nullptr);
        window.yesButton->click();
        EXPECT_EQ(yes, 1);
        EXPECT_TRUE(window.IsOpen()) << "yes leaves it to its action";
        window.noButton->click();
        EXPECT_EQ(window.IsOpen(), c.openAfterNo);
        EXPECT_EQ(no, c.noAction ? 1 : 0);
        window.xCloseButton->click();
        EXPECT_FALSE(window.IsOpen());
    }
}

TEST_F(PopupWindowTest, TheMessagesOkClosesFirstThenRunsItsActionUntilTheNextSuchShow) {
    SimpleMessagePopupWindow& window = *manager.Get<SimpleMessagePopupWindow>();
    std::vector<bool> openWhenRun;
    window.Show("Saved", "Your song is saved", [&] { openWhenRun.push_back(window.IsOpen()); });
    EXPECT_EQ(window.messageText->text(), "Your song is saved");
    window.okButton->click();
    EXPECT_FALSE(window.IsOpen());

    window.Show("Again", "Still there", true);
    window.okButton->click();
    EXPECT_EQ(openWhenRun, (std::vector<bool>{false, false}));

    window.Show("Mask", "Closes too", true);
    window.mask->click();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(openWhenRun.size(), 2u) << "only OK carries the action";
}

}  // namespace

namespace {

class ImageMessagePopupWindowTest : public PopupWindowTest {
protected:
    ImageMessagePopupWindowTest() {
        engine::Image picture{40, 20, std::vector<std::uint8_t>(40 * 20 * 4, 200)};
        const std::string png = [&] {
            const auto bytes = engine::ImageCodec::encodePng(picture);
            return std::string(bytes->begin(), bytes->end());
        }();
        serve("/wide.png", png);
        serve("/junk.png", "not a picture");
        // A good picture with padding after its end: only the byte cap refuses it.
        serve("/huge.png", png + std::string(tonkerel::NetworkPicture::kMaxBytes, '\0'));
        server.start();
    }
    void serve(const std::string& path, std::string body) {
        server.get(path, [body](const httplib::Request&, httplib::Response& answer) {
            // Closed after each answer: the game's client keeps its connections, and a server
            // that stops waits for them.
            answer.set_header("Connection", "close");
            answer.set_content(body, "image/png");
        });
    }
    // Frames until the window's fetch has come back, or a few seconds.
    void waitForFetch() {
        for (int i = 0; i < 500 && test.engine().web().pending() > 0; ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        frame();
    }

    testsupport::LoopbackServer server;
    ImageMessagePopupWindow& window = *manager.Get<ImageMessagePopupWindow>();
};

TEST_F(ImageMessagePopupWindowTest, ThePictureComesAtThePanelsWidthInItsOwnShape) {
    window.Show("New song", "Out now", server.url("/wide.png"), true);
    EXPECT_TRUE(window.newIcon->activeSelf());
    waitForFetch();
    ASSERT_NE(window.rawImage->shownTexture(), nullptr);
    EXPECT_EQ(window.rawImage->shownTexture()->width(), 40);
    const engine::Vec2 size = engine::RectTransform::of(window.rawImage->gameObject())->sizeDelta;
    EXPECT_FLOAT_EQ(size.y, 20.0f * size.x / 40.0f);

    window.okButton->click();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.rawImage->shownTexture(), nullptr) << "closing lets the picture go";
}

TEST_F(ImageMessagePopupWindowTest, APictureThatIsNoneOrTooLargeIsLoggedAndTheWindowStays) {
    for (const char* path : {"/junk.png", "/huge.png"}) {
        const std::string url = server.url(path);
        window.Show("New song", "Out now", url, false);
        EXPECT_FALSE(window.newIcon->activeSelf());
        waitForFetch();
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "can't download imageURL: " + url));
        EXPECT_TRUE(window.IsOpen());
        EXPECT_EQ(window.rawImage->shownTexture(), nullptr);
        window.Hide(false);
    }

    window.Show("No picture", "Just words", "0", false);
    EXPECT_FALSE(window.rawImage->gameObject().activeSelf());
    EXPECT_EQ(test.engine().web().pending(), 0u) << "nothing fetched";
}

}  // namespace
