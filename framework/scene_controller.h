// The controller of one scene: it hands the scene's popup manager itself as the holder of the
// back popup and initialises it, ends the start-up loading screen once the scene has started,
// closes the window shown last when the back key goes down (unless the back-key stack or the
// touch guard claims the key: a window taking the release, one sliding in), changes scenes
// while keeping a history
// of scene names for "back", and shows the standard error message.
// Scenes are made by builders registered by name; ChangeScene shows the loading screen and
// loads the new scene at the end of the frame (never in the middle of a frame's walk). The
// history, the builders and the name of the active scene are class-wide: they outlive every
// scene. "SceneTitle" and "SceneMyPage" are the title and home scenes: entering either empties
// the history.
// Depends on PopupWindowManager and CommonPopupWindow, BackKeyManager, the loading canvases,
// the engine's scene, input and routines.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/popup_window/i_back_popup_holder.h"

namespace engine {
class Scene;
}

namespace Dorvane::GameComponent::Common::UI::PopupWindow {
class BasePopupWindow;
class PopupWindowManager;
}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow

namespace tonkerel {

class SceneController : public engine::Component,
                        public Dorvane::GameComponent::Common::UI::PopupWindow::IBackPopupHolder {
public:
    using BasePopupWindow = Dorvane::GameComponent::Common::UI::PopupWindow::BasePopupWindow;
    using PopupManager = Dorvane::GameComponent::Common::UI::PopupWindow::PopupWindowManager;
    using SceneBuilder = std::function<void(engine::Scene&)>;
    using Action = std::function<void()>;

    static constexpr const char* kSceneTitle = "SceneTitle";
    static constexpr const char* kSceneMyPage = "SceneMyPage";
    static constexpr const char* kDefaultErrorMessage =
        "Something went wrong! Please try again later!";

    // The scene's popup manager; start() looks for one when none was given.
    PopupManager* popupWindowManager = nullptr;

    // A scene ChangeScene can load: the builder makes its objects (its controller among them).
    static void registerScene(const std::string& name, SceneBuilder build);
    static bool hasScene(const std::string& name);
    // The scene the game made by itself at start.
    static void setActiveSceneName(const std::string& name);
    // Oldest first; the top of the history is the last name.
    static const std::vector<std::string>& history();
    static void resetClassState();

    // Gives the windows of `manager` this controller as their back-popup holder.
    void usePopups(PopupManager* manager);

    std::string GetSceneName() const;
    // A name nobody registered is logged and changes nothing.
    void ChangeScene(const std::string& sceneName, bool addHistory);
    static void BackToHistory(const std::string& sceneName);
    // The parameters are not read.
    virtual bool OnClickBack(const std::map<std::string, std::any>& parameters);
    // Closes the registered back popup: true when there was one.
    virtual bool HandleBackKey();

    void RegisterBackPopup(BasePopupWindow& window) override;
    void UnRegisterBackPopup() override;
    BasePopupWindow* backPopup() const { return backPopup_.get(); }
    // True from a back-key press that closed a window until the key is let go, so the hub does
    // not act on the release of the same press.
    bool holdsBackPress() const { return holdingPress_; }

    // "<br>" in the message breaks the line. Without `onOk`, OK goes to the title scene (or,
    // with none registered, closes the window). `errorCode` is not used.
    void ShowErrorPopup(int errorCode, const std::string& message, bool useDefaultMessage,
                        Action onOk = {});

protected:
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    void OnErrorPopupOk();

    engine::Handle<BasePopupWindow> backPopup_;
    engine::Handle<PopupManager> popups_;
    bool holdingPress_ = false;
};

}  // namespace tonkerel
