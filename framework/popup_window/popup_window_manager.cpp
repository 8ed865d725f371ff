/*
 * Builds the popup canvas and turns a window class into its one live window. Initialize copies the
 * prefab list into templates_, keyed by name; getWindow then looks in windows_ by type and goes to
 * makeWindow only when the stored handle is empty. The first window of a class also runs through
 * its own Initialize and the class's initializer. Get depends on Initialize having run: before
 * that templates_ is empty, so the lookup ends in a logged error and null.
 */
#include "framework/popup_window/popup_window_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "framework/popup_window/common_popup_window.h"
#include "framework/popup_window/image_message_popup_window.h"
#include "framework/popup_window/simple_message_popup_window.h"
#include "framework/popup_window/yes_no_popup_window.h"

namespace Dorvane::GameComponent::Common::UI::PopupWindow {

PopupWindowManager& PopupWindowManager::build(engine::Scene& scene, const PopupLook& look,
                                              int sortOrder) {
    engine::GameObject& canvasObject = scene.createObject("PopupCanvas");
    engine::RectTransform::ensure(canvasObject);
    canvasObject.addComponent<engine::CanvasScaler>();
    canvasObject.addComponent<engine::Canvas>()->sortOrder = sortOrder;
    auto* manager = canvasObject.addComponent<PopupWindowManager>();
    manager->look = look;
    // The canvas object carries the manager and is also the parent of its windows, so they all
    // draw at this canvas's sort order.
    manager->popupWindownParentTransform = &canvasObject;
    manager->popupWindowPrefabList = {SimpleMessagePopupWindow::Template(look),
                                      YesNoPopupWindow::Template(look),
                                      ImageMessagePopupWindow::Template(look)};
    return *manager;
}

void PopupWindowManager::Initialize() {
    // A second pass would find each name already taken and log it as a duplicate. It also means
    // that templates added to the list after the first run are not picked up.
    if (initialized_) return;
    for (const PopupWindowTemplate& prefab : popupWindowPrefabList) {
        if (!templates_.emplace(prefab.name, prefab).second)
            engine::Log::error("Two popup window templates are named '" + prefab.name +
                               "'; the first is used");
    }
    initialized_ = true;
    if (templates_.contains(kCommonPopupWindow)) return;

    // The game's own, as a resource: made once and kept hidden, and the template of the
    // window Get makes.
    PopupWindowTemplate resource = CommonPopupWindow::Template(look);
    engine::GameObject& parent =
        popupWindownParentTransform ? *popupWindownParentTransform : gameObject();
    // The window is made before the template is moved into templates_, because the move empties
    // `resource`. The template is registered even when no window comes back.
    BasePopupWindow* made = BasePopupWindow::instantiate(resource, parent);
    templates_.emplace(kCommonPopupWindow, std::move(resource));
    if (!made) return;
    // This window is not entered in windows_, so HideAll does not reach it and Get makes a
    // separate one from the same template.
    resourceWindow_ = made;
    made->SetManager(this);
    made->Hide(true);
}

const PopupWindowTemplate* PopupWindowManager::findTemplate(std::string_view name) const {
    const auto found = templates_.find(name);
    return found == templates_.end() ? nullptr : &found->second;
}

BasePopupWindow* PopupWindowManager::getWindow(std::type_index type, const std::string& name,
                                               IsA isA) {
    engine::Handle<BasePopupWindow>& stored = windows_[type];
    if (!stored) stored = makeWindow(name, isA);
    BasePopupWindow* window = stored.get();
    if (!window) {
        // Drops the empty entry that operator[] added, so the next Get tries again.
        windows_.erase(type);
        return nullptr;
    }
    window->gameObject().setAsLastSibling();
    // Once per class: a window made again after its first was destroyed is not set up again.
    if (!initializedClasses_.contains(type)) {
        window->Initialize();
        const auto initializer = initializers_.find(type);
        if (initializer != initializers_.end()) {
            // Moved out and erased before it runs, so an initializer that calls Get for its own
            // class does not start itself again.
            const std::function<void(BasePopupWindow&)> run = std::move(initializer->second);
            initializers_.erase(initializer);
            run(*window);
        }
        initializedClasses_.insert(type);
    }
    window->SetManager(this);
    return window;
}

BasePopupWindow* PopupWindowManager::makeWindow(const std::string& name, IsA isA) {
    const PopupWindowTemplate* prefab = findTemplate(name);
    if (!prefab) {
        engine::Log::error("The given key '" + name +
                           "' was not present in the popup window templates");
        return nullptr;
    }
    engine::GameObject& parent =
        popupWindownParentTransform ? *popupWindownParentTransform : gameObject();
    BasePopupWindow* window = BasePopupWindow::instantiate(*prefab, parent);
    // Get casts statically, so this check is what makes that cast valid when a template's name and
    // the class it builds disagree. The wrong window is destroyed rather than left under the
    // parent.
    if (window && !isA(*window)) {
        engine::Log::error("Popup window template '" + name + "' makes another kind of window");
        scene().destroy(window->gameObject());
        return nullptr;
    }
    return window;
}

void PopupWindowManager::HideAll() {
    for (auto& [type, window] : windows_) {
        if (window) window->Hide(false);
    }
}

void PopupWindowManager::windowShown(const BasePopupWindow& window, bool open) {
    if (onWindow) onWindow(window, open);
}

std::string PopupWindowManager::lastName(const std::string& fullName) {
    // "Dorvane::YesNoPopupWindow" has its last "::" at 7, so the text from 9 on,
    // "YesNoPopupWindow", is kept.
    const std::size_t colon = fullName.rfind("::");
    return colon == std::string::npos ? fullName : fullName.substr(colon + 2);
}

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
