// The base of every popup window: Show slides the panel in from above over 0.5 s while the
// screen behind dims, runs the open callbacks once it is in and then takes the back key; Hide
// closes at once (no slide out), runs the close callbacks and gives the back key back. Each
// callback runs on the first open or close after it was added. The window shown last is the one
// the scene's controller closes on the back key. Touches wait while the panel slides in, and for
// a moment after a window closes, so a quick second tap cannot land on a half-shown window or
// fall through to the screen under a closing one.
// A window is made by its PopupWindowManager from a template and reused from then on.
// Depends on CachedBehaviour, BackKeyManager, TouchGuard, the engine's tweens and UI.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/ui_event.h"
#include "framework/cached_behaviour.h"
#include "framework/popup_window/popup_window_template.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
class UiImage;
}  // namespace engine

namespace tonkerel {
class BackKeyManager;
class TouchGuard;
}  // namespace tonkerel

namespace Dorvane::GameComponent::Common::UI::PopupWindow {

class PopupWindowManager;

class BasePopupWindow : public tonkerel::CachedBehaviour {
public:
    static constexpr float TIME_ANIM = 0.5f;
    static constexpr float TOP_Y = 2000.0f;
    static constexpr float BACKGROUND_ALPHA = 0.6f;

    // Parts of the window's own tree, set by its template; either may be left unset.
    // The panel that slides in.
    engine::RectTransform* windowTransform = nullptr;
    // The backdrop that dims the screen behind.
    engine::UiImage* windowBackImage = nullptr;

    std::string _openSeName = "OpenWindow";
    std::string _closeSeName = "CloseWindow";

    // Each runs once, on the next open (once the panel is in) or close.
    engine::UiEvent<> onOpenCb;
    engine::UiEvent<> onCloseCb;

    bool IsOpen() const { return isOpen_; }

    // Puts the panel out of sight and the backdrop clear, at once.
    virtual void Initialize();
    void Show() { Show(true); }
    virtual void Show(bool _pushBackKey);
    virtual void Hide(bool _immediately);

    // No window of this game makes a sound yet.
    void PlayOpenSE() {}
    void PlayCloseSE() {}

    void SetManager(PopupWindowManager* _manager);
    PopupWindowManager* manager() const;
    // The back-key stack's key of this window while it holds one; 0 otherwise.
    std::uint32_t backKey() const { return backKey_; }
    // The window's title as shown, for reports; empty for a window without one.
    virtual const engine::Text* titleLabel() const { return nullptr; }

    // A window made from `_prefab` under `_baseTransform`: inactive, its rectangle exactly
    // covering the parent; null when the template's window is not a T.
    template <class T>
    static T* CreatePopup(const PopupWindowTemplate& _prefab, engine::GameObject& _baseTransform) {
        BasePopupWindow* made = instantiate(_prefab, _baseTransform);
        return made ? dynamic_cast<T*>(made) : nullptr;
    }

    // Makes the template's window under `parent` at the parent's origin, at scale 1, inactive.
    static BasePopupWindow* instantiate(const PopupWindowTemplate& prefab,
                                        engine::GameObject& parent);

protected:
    // Runs a copy of a stored action: the action may show the window again, which replaces it.
    static void runAction(const std::function<void()>& action);
    // Leaves `action` the button's one listener, so a window initialised again does not stack
    // its listeners.
    static void listenOnly(engine::Button& button, std::function<void()> action);

    void _OnAppeared(bool _pushBackKey);
    // Closes at once, whatever `_immediately` says: there is no slide out.
    virtual void _CloseWindow(bool _immediately);
    virtual void _CloseImmediately();
    virtual void _OnDisappeared() {}
    // Takes the back key for this window: a release closes it.
    virtual void SetBackKeyAfterOpen();
    virtual void RemoveBackKeyBeforeHide();

    void onDestroy() override;

private:
    void slideTo(float y);
    void fadeBackdropTo(float alpha);
    const std::string& guardKey();

    engine::Handle<PopupWindowManager> manager_;
    engine::Handle<tonkerel::BackKeyManager> backKeys_;
    engine::Handle<tonkerel::TouchGuard> guard_;
    std::uint32_t backKey_ = 0;
    std::string guardKey_;
    bool isOpen_ = false;
    bool sliding_ = false;
};

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
