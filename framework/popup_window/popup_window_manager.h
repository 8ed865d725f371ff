// Hands out the scene's popup windows by class: the first Get<T>() makes T's window from the
// template named after the class ("YesNoPopupWindow") under the popup parent, initialises it
// once (its own Initialize, then any initializer set for the class) and keeps it; later calls
// hand back the same window, brought to the front. It does not show the window. Without a
// "CommonPopupWindow" template the game's own is made, hidden, when the manager initialises.
// A class without a template gets nothing, with an error in the log.
// build() makes the game's own: a canvas of popups above the screens and the banner, below the
// toasts and the full-screen ads, with the framework's templates in the given look.
// Depends on BasePopupWindow, the window classes' templates and the engine's scene and UI.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"
#include "framework/cached_behaviour.h"
#include "framework/popup_window/base_popup_window.h"
#include "framework/popup_window/popup_look.h"
#include "framework/popup_window/popup_window_template.h"
#include "framework/type_name.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace Dorvane::GameComponent::Common::UI::PopupWindow {

class IBackPopupHolder;

class PopupWindowManager : public tonkerel::CachedBehaviour {
public:
    // Above the banner (900), below the toasts (950) and the ad panel (1000).
    static constexpr int kSortOrder = 940;
    static constexpr const char* kCommonPopupWindow = "CommonPopupWindow";

    // The scene's controller, which the back key asks to close the window shown last; set by
    // the controller. Windows open and close without one.
    IBackPopupHolder* sceneController = nullptr;
    // Where windows are made.
    engine::GameObject* popupWindownParentTransform = nullptr;
    // One template per window class, named after it.
    std::vector<PopupWindowTemplate> popupWindowPrefabList;
    // What the manager's own templates look like.
    PopupLook look;
    // Heard whenever one of its windows opens or closes (reports).
    std::function<void(const BasePopupWindow& window, bool open)> onWindow;

    // A canvas "PopupCanvas" holding the manager and the parent of its windows, with the
    // templates of the message, question and picture windows in `look`.
    static PopupWindowManager& build(engine::Scene& scene, const PopupLook& look,
                                     int sortOrder = kSortOrder);

    // Runs once; the scene's controller calls it as it starts.
    void Initialize();
    bool initialized() const { return initialized_; }

    template <class T>
    T* Get() {
        BasePopupWindow* window = getWindow(typeid(T), simpleName<T>(), &isA<T>);
        return static_cast<T*>(window);
    }
    // Runs once, right after T's window has first been initialised; an initializer set after
    // that never runs.
    template <class T>
    void SetInitializer(std::function<void(T&)> initializer) {
        initializers_[typeid(T)] = [initializer = std::move(initializer)](BasePopupWindow& window) {
            initializer(static_cast<T&>(window));
        };
    }
    bool hasInitializer(const std::type_info& type) const { return initializers_.contains(type); }

    // Hides every window Get has made.
    void HideAll();
    IBackPopupHolder* getSceneController() const { return sceneController; }

    // The template of this name, or null.
    const PopupWindowTemplate* findTemplate(std::string_view name) const;
    // The window made without a "CommonPopupWindow" template, kept hidden; null otherwise.
    BasePopupWindow* resourceWindow() const { return resourceWindow_.get(); }

    // Told by its windows as they open and close.
    void windowShown(const BasePopupWindow& window, bool open);

    // The class's name without its namespace: the name of its template.
    template <class T>
    static const std::string& simpleName() {
        static const std::string name = lastName(tonkerel::fullTypeName<T>());
        return name;
    }

private:
    using IsA = bool (*)(const BasePopupWindow&);
    template <class T>
    static bool isA(const BasePopupWindow& window) {
        return dynamic_cast<const T*>(&window) != nullptr;
    }
    static std::string lastName(const std::string& fullName);

    BasePopupWindow* getWindow(std::type_index type, const std::string& name, IsA isA);
    BasePopupWindow* makeWindow(const std::string& name, IsA isA);

    std::map<std::string, PopupWindowTemplate, std::less<>> templates_;
    std::map<std::type_index, engine::Handle<BasePopupWindow>> windows_;
    std::map<std::type_index, std::function<void(BasePopupWindow&)>> initializers_;
    std::set<std::type_index> initializedClasses_;
    engine::Handle<BasePopupWindow> resourceWindow_;
    bool initialized_ = false;
};

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
