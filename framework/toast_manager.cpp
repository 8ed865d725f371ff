#include "framework/toast_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "framework/toast_holder.h"
#include "framework/toast_view.h"

namespace tonkerel {

void ToastManager::start() {
    free_.emplace_back(&CreateToastObject());
}

engine::GameObject& ToastManager::CreateToastObject() {
    engine::GameObject& toast = ToastView::build(scene(), &gameObject()).gameObject();
    toast.setActive(false);
    return toast;
}

const std::string& ToastManager::poolName() const {
    return gameObject().name();
}

void ToastManager::showToast(std::string_view text, bool /*flag*/) {
    ToastHolder* holder = ToastHolder::current();
    if (!holder) {
        engine::Log::error("Can not find toast holder. Please add one");
        return;
    }
    engine::GameObject& toast = takeFromPool();
    toast.setActive(true);
    toast.setParent(&holder->gameObject());
    toast.transform().setLocalScale({1.0f, 1.0f, 1.0f});
    // The view places it next; this only clears where it was last shown.
    toast.transform().setPosition({0.0f, 0.0f, 0.0f});
    dropDead(shown_);
    shown_.emplace_back(&toast);
    ToastView* view = toast.getComponent<ToastView>();
    if (!view) {
        engine::Log::error("Toast object '" + toast.name() + "' has no ToastView; not shown");
        return;
    }
    view->setTextMetrics(metrics_);
    view->showToast(this, text);
}

void ToastManager::backToCache(engine::GameObject& object) {
    object.setActive(false);
    // Home again under the manager, so a later scene change cannot take it with its holder.
    object.setParent(&gameObject(), false);
    std::erase_if(shown_, [&object](const auto& toast) { return toast.get() == &object; });
    dropDead(free_);
    if (std::find(free_.begin(), free_.end(), &object) == free_.end()) free_.emplace_back(&object);
}

engine::GameObject& ToastManager::takeFromPool() {
    dropDead(free_);
    if (free_.empty()) return CreateToastObject();
    engine::GameObject& toast = *free_.front();
    free_.erase(free_.begin());
    return toast;
}

void ToastManager::dropDead(std::vector<engine::Handle<engine::GameObject>>& list) {
    std::erase_if(list, [](const auto& toast) { return !toast; });
}

// Toasts still rising keep running after the manager is gone; they must not come back to it.
void ToastManager::onSingletonDestroyed() {
    for (const auto& toast : shown_) {
        if (!toast) continue;
        if (auto* view = toast->getComponent<ToastView>()) view->forgetCache(this);
    }
}

}  // namespace tonkerel
