#include "framework/back_key_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "framework/touch_guard.h"

namespace tonkerel {

void BackKeyManager::OnSingletonCreated() {
    enabledByTouchGuard_ = true;
    enabledByFunction_ = true;
}

std::uint32_t BackKeyManager::PushBackKey(Action action, bool removeOnBack) {
    const std::uint32_t key = ++lastKey_;
    if (!removeOnBack) keptKeys_.push_back(key);
    entries_.push_back({key, std::move(action)});
    return key;
}

std::uint32_t BackKeyManager::SetBaseBackKey(Action action, bool removeOnBack) {
    ClearBackKeyStack();
    return PushBackKey(std::move(action), removeOnBack);
}

void BackKeyManager::PopBackKey() {
    if (!entries_.empty()) entries_.pop_back();
}

void BackKeyManager::ClearBackKeyStack() {
    entries_.clear();
    lastKey_ = 0;
    keptKeys_.clear();
}

std::uint32_t BackKeyManager::RemoveIfContains(std::uint32_t key) {
    if (key == 0) return 0;
    if (entries_.empty()) return key;
    // The stack keeps its order without the entry, wherever it stood.
    const auto found = std::find_if(entries_.rbegin(), entries_.rend(),
                                    [key](const Entry& entry) { return entry.key == key; });
    if (found == entries_.rend()) return key;
    entries_.erase(std::next(found).base());
    return 0;
}

std::vector<std::uint32_t> BackKeyManager::keys() const {
    std::vector<std::uint32_t> out;
    for (const Entry& entry : entries_)
        out.push_back(entry.key);
    return out;
}

bool BackKeyManager::ClaimsBackKey() {
    // Not Instance(): asking must not make one, nor warn once the game is closing.
    BackKeyManager* manager = engine::Engine::current().scene().findObjectOfType<BackKeyManager>();
    if (manager && manager->HasBackKey()) return true;
    TouchGuard* guard = engine::Engine::current().scene().findObjectOfType<TouchGuard>();
    return guard && guard->IsGuarded();
}

void BackKeyManager::lateUpdate() {
    if (!enabledByTouchGuard_ || !enabledByFunction_) return;
    if (!engine().input().backKeyUp() || !HasBackKey()) return;
    TouchGuard* guard = TouchGuard::Instance();
    if (!guard || guard->IsGuarded()) return;
    guard->Guard("");
    InvokeTopBackKey();
}

void BackKeyManager::InvokeTopBackKey() {
    if (entries_.empty()) return;
    // A copy: the action may push or remove entries, its own among them.
    const Entry top = entries_.back();
    if (std::find(keptKeys_.begin(), keptKeys_.end(), top.key) == keptKeys_.end()) PopBackKey();
    if (top.action) top.action();
}

}  // namespace tonkerel
