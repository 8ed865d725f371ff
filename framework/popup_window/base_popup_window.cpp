#include "framework/popup_window/base_popup_window.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "framework/back_key_manager.h"
#include "framework/popup_window/i_back_popup_holder.h"
#include "framework/popup_window/popup_window_manager.h"
#include "framework/touch_guard.h"
#include "framework/ui_factory.h"
#include "framework/motion.h"

namespace Dorvane::GameComponent::Common::UI::PopupWindow {

BasePopupWindow* BasePopupWindow::instantiate(const PopupWindowTemplate& prefab,
                                              engine::GameObject& parent) {
    if (!prefab) {
        engine::Log::error("Popup window template '" + prefab.name + "' has nothing to build");
        return nullptr;
    }
    BasePopupWindow* window = nullptr;
    engine::GameObject& object = tonkerel::UIFactory::InstantiateUnder(
        [&](engine::Scene& scene) -> engine::GameObject& {
            window = &prefab.build(scene);
            return window->gameObject();
        },
        parent);
    object.setActive(false);
    return window;
}

void BasePopupWindow::SetManager(PopupWindowManager* _manager) {
    manager_ = _manager;
}

PopupWindowManager* BasePopupWindow::manager() const {
    return manager_.get();
}

void BasePopupWindow::runAction(const std::function<void()>& action) {
    if (!action) return;
    std::function<void()> running = action;
    running();
}

void BasePopupWindow::listenOnly(engine::Button& button, std::function<void()> action) {
    button.onClick.removeAllListeners();
    button.onClick.addListener(std::move(action));
}

void BasePopupWindow::Initialize() {
    if (windowTransform) slideTo(TOP_Y);
    if (windowBackImage) windowBackImage->color.a = 0.0f;
}

void BasePopupWindow::Show(bool _pushBackKey) {
    gameObject().setActive(true);
    isOpen_ = true;
    engine::TweenManager& tweens = engine().tweens();
    // A window shown again while it still slides starts over.
    tweens.stopAll(this);
    if (windowTransform) {
        slideTo(tonkerel::Motion::startOf(TOP_Y, 0.0f));
        sliding_ = true;
        if ((guard_ = tonkerel::TouchGuard::Instance())) guard_->Guard(guardKey());
        tonkerel::Motion::move<float>(tweens, this, TOP_Y, 0.0f, TIME_ANIM)
            .onUpdate([this](float y) { slideTo(y); })
            .onComplete([this, _pushBackKey] {
                sliding_ = false;
                if (guard_) guard_->Clear(guardKey());
                onOpenCb.invoke();
                onOpenCb.removeAllListeners();
                _OnAppeared(_pushBackKey);
            });
    } else {
        _OnAppeared(_pushBackKey);
    }
    if (windowBackImage) {
        tweens.value<float>(this, windowBackImage->color.a, BACKGROUND_ALPHA, TIME_ANIM)
            .onUpdate([this](float alpha) { fadeBackdropTo(alpha); });
    }
    PopupWindowManager* owner = manager_.get();
    if (owner && owner->getSceneController()) owner->getSceneController()->RegisterBackPopup(*this);
    if (owner) owner->windowShown(*this, true);
    PlayOpenSE();
}

void BasePopupWindow::_OnAppeared(bool _pushBackKey) {
    if (_pushBackKey) SetBackKeyAfterOpen();
}

void BasePopupWindow::Hide(bool _immediately) {
    const bool wasOpen = isOpen_;
    RemoveBackKeyBeforeHide();
    isOpen_ = false;
    engine().tweens().stopAll(this);
    if (sliding_ && guard_) guard_->Clear(guardKey());
    sliding_ = false;
    _CloseWindow(_immediately);
    PopupWindowManager* owner = manager_.get();
    if (owner && owner->getSceneController()) owner->getSceneController()->UnRegisterBackPopup();
    if (wasOpen) {
        // What lies under the window, and the back key's release, wait a moment.
        if ((guard_ = tonkerel::TouchGuard::Instance())) guard_->Guard("");
        if (owner) owner->windowShown(*this, false);
    }
    PlayCloseSE();
}

void BasePopupWindow::_CloseWindow(bool /*_immediately*/) {
    _CloseImmediately();
}

void BasePopupWindow::_CloseImmediately() {
    gameObject().setActive(false);
    _OnDisappeared();
    onCloseCb.invoke();
    onCloseCb.removeAllListeners();
}

void BasePopupWindow::SetBackKeyAfterOpen() {
    RemoveBackKeyBeforeHide();
    tonkerel::BackKeyManager* keys = tonkerel::BackKeyManager::Instance();
    if (!keys) return;
    backKeys_ = keys;
    engine::Handle<BasePopupWindow> self(this);
    backKey_ = keys->PushBackKey(
        [self] {
            if (self && self->IsOpen()) self->Hide(false);
        },
        true);
}

void BasePopupWindow::RemoveBackKeyBeforeHide() {
    // The key may already be gone (the back key that fired it popped it first).
    if (backKey_ != 0 && backKeys_) backKeys_->RemoveIfContains(backKey_);
    backKey_ = 0;
}

void BasePopupWindow::onDestroy() {
    engine().tweens().stopAll(this);
    RemoveBackKeyBeforeHide();
    if (sliding_ && guard_) guard_->Clear(guardKey());
}

void BasePopupWindow::slideTo(float y) {
    if (!windowTransform) return;
    const engine::Vec2 at = windowTransform->anchoredPosition();
    windowTransform->setAnchoredPosition({at.x, y});
}

void BasePopupWindow::fadeBackdropTo(float alpha) {
    if (windowBackImage) windowBackImage->color.a = alpha;
}

const std::string& BasePopupWindow::guardKey() {
    if (guardKey_.empty()) guardKey_ = gameObject().name();
    return guardKey_;
}

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
