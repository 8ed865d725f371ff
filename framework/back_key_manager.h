// A stack of what the back key (Escape on the desktop) does: a window pushes its action when
// it opens and removes it when it closes, and a back-key release runs the top action, after
// the frame's updates. An entry pushed to stay fires on every release; the others are popped
// before they run. The touch guard holds for a moment while an action runs, so a second
// release right after it does nothing. Two switches turn the handling off: one for the touch
// guard's user, one for any other code; both are on once the accessor has made the manager.
// Key 0 never names an entry. Reached through Singleton::Instance().
// Depends on Singleton, TouchGuard and the engine's input.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/singleton.h"

namespace tonkerel {

class BackKeyManager : public Singleton<BackKeyManager> {
public:
    using Action = std::function<void()>;

    std::uint32_t PushBackKey(Action action, bool removeOnBack);
    // The stack emptied, then this one pushed: the base entry always has key 1.
    std::uint32_t SetBaseBackKey(Action action, bool removeOnBack);
    void PopBackKey();
    void ClearBackKeyStack();
    // 0 once nothing is left to remove (the key was removed, or was 0); otherwise the key.
    std::uint32_t RemoveIfContains(std::uint32_t key);
    bool HasBackKey() const { return !entries_.empty(); }

    void SetBackKeyEnabledByTouchGuard(bool enabled) { enabledByTouchGuard_ = enabled; }
    void SetBackKeyEnabledByFunction(bool enabled) { enabledByFunction_ = enabled; }
    bool IsBackKeyEnabledByTouchGuard() const { return enabledByTouchGuard_; }
    bool IsBackKeyEnabledByFunction() const { return enabledByFunction_; }

    // Whether this frame's back key is the stack's (an entry waits for it) or held off by the
    // touch guard, so a screen's own back handling must leave it alone. False when the
    // manager is gone.
    static bool ClaimsBackKey();

    // The keys from the bottom of the stack to its top.
    std::vector<std::uint32_t> keys() const;

protected:
    void OnSingletonCreated() override;
    void lateUpdate() override;

private:
    struct Entry {
        std::uint32_t key = 0;
        Action action;
    };

    void InvokeTopBackKey();

    std::vector<Entry> entries_;
    std::uint32_t lastKey_ = 0;
    std::vector<std::uint32_t> keptKeys_;
    bool enabledByTouchGuard_ = false;
    bool enabledByFunction_ = false;
};

}  // namespace tonkerel
