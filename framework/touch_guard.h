// Blocks every UI touch for a while by switching the UI event system off, and on again once
// every holder has let go. A guard taken without a key lets go by itself 0.2 s after it was
// last taken; keyed guards hold until each key is cleared. Paused, it ignores new guards but
// keeps the one it holds. Screens take it while they slide in or out, so a quick second tap
// cannot land on a half-shown window or on what lies under a closing one; the back-key stack
// takes it while a back action runs. Every log line it writes is a warning.
// Depends on Singleton and the engine's EventSystem.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "framework/singleton.h"

namespace engine {
class EventSystem;
}

namespace tonkerel {

class TouchGuard : public Singleton<TouchGuard> {
public:
    static constexpr float kAutoClearTime = 0.2f;

    // Takes the scene's current event system and lets every touch through again.
    void InitEventSystem();
    void Guard(const std::string& key);
    void Clear(const std::string& key);
    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }

    bool IsGuarded() const { return isGuarded_; }
    bool IsPaused() const { return paused_; }
    const std::vector<std::string>& keys() const { return keys_; }

protected:
    void update() override;

private:
    void reset();
    void switchEventSystem(bool on);

    engine::Handle<engine::EventSystem> eventSystem_;
    bool isGuarded_ = false;
    // Keyless guards let go by themselves; nothing turns this off.
    bool autoClear_ = true;
    bool paused_ = false;
    float timer_ = 0.0f;
    std::vector<std::string> keys_;
};

}  // namespace tonkerel
