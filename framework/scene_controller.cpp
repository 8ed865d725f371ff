/*
 * Moves the game between scenes, answers the back key and shows error popups. Scene builders,
 * history and the active name sit in one static ClassState, so they carry over from one scene's
 * controller to the next. ChangeScene settles the history at once but leaves the load to a routine
 * run by the engine, which swaps the scene at the end of the frame. The back key acts on a single
 * registered window, which HandleBackKey hides.
 */
#include "framework/scene_controller.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/routine/routine_scheduler.h"
#include "framework/alpha_loading_canvas.h"
#include "framework/back_key_manager.h"
#include "framework/popup_window/common_popup_window.h"
#include "framework/popup_window/popup_window_manager.h"
#include "framework/scene_loading_canvas.h"

namespace tonkerel {
namespace {

using Dorvane::GameComponent::Common::UI::PopupWindow::CommonPopupWindow;

// The history holds the names of scenes that were left, the latest at the back.
struct ClassState {
    std::vector<std::string> history;
    std::map<std::string, SceneController::SceneBuilder> scenes;
    std::string active;
};

ClassState& state() {
    static ClassState s;
    return s;
}

bool isTitleOrHome(const std::string& name) {
    return name == SceneController::kSceneTitle || name == SceneController::kSceneMyPage;
}

// Handles only the exact tag "<br>". For "one<br>two" the tag is found at 3, "one" and a newline
// are written, 7 characters are dropped from the view, and the remaining "two" is appended after
// the loop.
std::string withLineBreaks(std::string_view message) {
    constexpr std::string_view tag = "<br>";
    std::string out;
    for (std::size_t at = message.find(tag); at != std::string_view::npos; at = message.find(tag)) {
        out.append(message.substr(0, at)).push_back('\n');
        message.remove_prefix(at + tag.size());
    }
    return out.append(message);
}

// Owned by the engine, not by the controller that asked: that one goes with its scene.
engine::Routine loadAtEndOfFrame(engine::Engine& owner, std::string name,
                                 SceneController::SceneBuilder build) {
    // Lets the rest of the frame finish on the old scene. The name and builder are taken by value,
    // since the routine resumes after its caller has returned.
    co_await engine::endOfFrame();
    owner.scene().loadScene();
    owner.time().markLevelLoaded();
    // Set before the builder runs, so code in the new scene that asks for the scene name already
    // gets the new one.
    state().active = name;
    build(owner.scene());
}

}  // namespace

void SceneController::registerScene(const std::string& name, SceneBuilder build) {
    state().scenes[name] = std::move(build);
}

bool SceneController::hasScene(const std::string& name) {
    return state().scenes.contains(name);
}

void SceneController::setActiveSceneName(const std::string& name) {
    // Changes the name only; nothing is loaded and the history stays as it is.
    state().active = name;
}

const std::vector<std::string>& SceneController::history() {
    return state().history;
}

void SceneController::resetClassState() {
    // This drops the registered builders too, so scenes must be registered again before
    // ChangeScene can find them.
    state() = ClassState{};
}

void SceneController::usePopups(PopupManager* manager) {
    popupWindowManager = manager;
    popups_ = manager;
    if (manager) manager->sceneController = this;
}

void SceneController::start() {
    // A manager already given through usePopups takes precedence over the one found in the scene.
    if (!popupWindowManager) usePopups(scene().findObjectOfType<PopupManager>());
    if (popupWindowManager) popupWindowManager->Initialize();
    if (SceneLoadingCanvas* loading = SceneLoadingCanvas::Instance()) loading->EndLoading();
}

// A window that holds a back-key stack entry closes on the release, through the stack, and a
// window sliding in holds the touch guard: closing either on the press as well would hand the
// release to the screen under it.
void SceneController::update() {
    if (!engine().input().backKeyDown() || BackKeyManager::ClaimsBackKey()) return;
    if (HandleBackKey()) holdingPress_ = true;
}

void SceneController::lateUpdate() {
    const engine::Input& input = engine().input();
    // Cleared in the late update, so the flag still holds during the updates of the frame in which
    // the key comes up.
    if (holdingPress_ && !input.getKey(engine::Key::Escape)) holdingPress_ = false;
}

void SceneController::onDestroy() {
    // The link is cleared only while it still points here, so a controller that has since taken
    // over the manager keeps its place.
    if (popups_ && popups_->sceneController == this) popups_->sceneController = nullptr;
}

bool SceneController::HandleBackKey() {
    BasePopupWindow* window = backPopup_.get();
    // With no live window registered the press is reported as unhandled, and update does not mark
    // it as held.
    if (!window) return false;
    window->Hide(false);
    backPopup_.reset();
    return true;
}

void SceneController::RegisterBackPopup(BasePopupWindow& window) {
    // There is one slot: a later window replaces the earlier one, which does not return when the
    // later one closes.
    backPopup_ = &window;
}

void SceneController::UnRegisterBackPopup() {
    backPopup_.reset();
}

std::string SceneController::GetSceneName() const {
    return state().active;
}

void SceneController::ChangeScene(const std::string& sceneName, bool addHistory) {
    ClassState& s = state();
    const auto found = s.scenes.find(sceneName);
    // An unknown name is refused before the history is touched, so a failed change leaves
    // everything as it was.
    if (found == s.scenes.end()) {
        engine::Log::error("No scene named '" + sceneName + "' to load; staying in '" + s.active +
                           "'");
        return;
    }
    if (addHistory) {
        // Going from A to B pushes A; asking for A next finds it at the back and pops it, instead
        // of pushing B. The active name changes only when the load runs, so it still names the
        // scene being left here.
        if (!s.history.empty() && s.history.back() == sceneName) {
            s.history.pop_back();  // a move back
        } else {
            s.history.push_back(s.active);
        }
    }
    // Title and home are the roots of navigation: arriving there empties the history, even when
    // addHistory is false.
    if (isTitleOrHome(sceneName)) s.history.clear();
    if (SceneLoadingCanvas* loading = SceneLoadingCanvas::Instance()) loading->StartLoading();
    engine::Engine& owner = engine();
    owner.routines().start(loadAtEndOfFrame(owner, sceneName, found->second));
}

void SceneController::BackToHistory(const std::string& sceneName) {
    std::vector<std::string>& history = state().history;
    // Pops up to and including the named scene: with home, A, B and the name A, only home remains.
    // A name that is not in the list empties it. No scene is loaded here.
    while (!history.empty()) {
        const std::string popped = history.back();
        history.pop_back();
        if (popped == sceneName) break;
    }
    // Keeps home as the place to go back to when the pops left nothing, unless the target is
    // itself title or home.
    if (history.empty() && !isTitleOrHome(sceneName)) history.push_back(kSceneMyPage);
}

bool SceneController::OnClickBack(const std::map<std::string, std::any>& /*parameters*/) {
    const std::vector<std::string>& history = state().history;
    // False means there was no earlier scene, though a change to the title has still been
    // requested.
    if (history.empty()) {
        ChangeScene(kSceneTitle, true);
        return false;
    }
    ChangeScene(history.back(), true);
    return true;
}

void SceneController::ShowErrorPopup(int /*errorCode*/, const std::string& message,
                                     bool useDefaultMessage, Action onOk) {
    const std::string shown = useDefaultMessage ? kDefaultErrorMessage : withLineBreaks(message);
    // Ended before the manager check, so the loading overlay is taken down even when no popup can
    // be shown.
    if (AlphaLoadingCanvas* overlay = AlphaLoadingCanvas::Instance()) overlay->EndLoading();
    if (!popupWindowManager) {
        engine::Log::error("No popup manager in this scene for the error: " + shown);
        return;
    }
    CommonPopupWindow* window = popupWindowManager->Get<CommonPopupWindow>();
    if (!window) return;
    if (!onOk)
        onOk = [self = engine::Handle<SceneController>(this)] {
            if (self) self->OnErrorPopupOk();
        };
    window->Show(CommonPopupWindow::ERROR_TITLE, shown, std::move(onOk), {}, {}, {}, std::nullopt,
                 std::nullopt, true, true);
}

// A game without a title scene must still let the player out of the message.
void SceneController::OnErrorPopupOk() {
    if (hasScene(kSceneTitle)) {
        ChangeScene(kSceneTitle, true);
        return;
    }
    if (!popupWindowManager) return;
    // Get hands back the same window that ShowErrorPopup opened, so this closes the message
    // itself.
    if (CommonPopupWindow* window = popupWindowManager->Get<CommonPopupWindow>())
        window->Hide(false);
}

}  // namespace tonkerel
