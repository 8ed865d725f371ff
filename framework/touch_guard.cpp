#include "framework/touch_guard.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/event_system.h"

namespace tonkerel {
namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

void TouchGuard::InitEventSystem() {
    eventSystem_ = engine::EventSystem::current();
    reset();
}

void TouchGuard::Guard(const std::string& key) {
    if (paused_) return;
    timer_ = 0.0f;
    isGuarded_ = true;
    switchEventSystem(false);
    if (!key.empty() && std::find(keys_.begin(), keys_.end(), key) == keys_.end()) {
        keys_.push_back(key);
        engine::Log::warning("TOUCH GUARDING WITH KEY. key = " + lowerCase(key));
    }
    engine::Log::warning("TOUCH GUARDING...");
}

void TouchGuard::Clear(const std::string& key) {
    if (keys_.empty()) {
        reset();
        engine::Log::warning("- TOUCH GUARD IS CLEARED");
        return;
    }
    const auto held = std::find(keys_.begin(), keys_.end(), key);
    if (held == keys_.end()) return;
    keys_.erase(held);
    if (!keys_.empty()) return;
    reset();
    engine::Log::warning("- TOUCH GUARD IS CLEARED with Key: " + key);
}

void TouchGuard::update() {
    if (!autoClear_ || !isGuarded_ || !keys_.empty()) return;
    timer_ += engine().time().deltaTime();
    if (timer_ <= kAutoClearTime) return;
    engine::Log::warning("# AUTO TOUCH GUARD CLEAR!!");
    Clear("");
}

void TouchGuard::reset() {
    isGuarded_ = false;
    switchEventSystem(true);
    keys_.clear();
}

void TouchGuard::switchEventSystem(bool on) {
    if (!eventSystem_) {
        engine::Log::warning("_currentEventSystemがnullです!");
        return;
    }
    eventSystem_->setEventsEnabled(on);
}

}  // namespace tonkerel
