// A ping-based reachability check: while switched on (a flag for the whole game, off at
// start), it pings an address every few seconds and clears its reachable flag after too many
// failures in a row; checkNetwork sends one ping and tells whether it came back. Nothing in
// the game switches it on yet. Depends on the engine's web client and routines.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"

namespace tonkerel {

class NetworkChecker : public engine::Component {
public:
    static void setActive(bool active) { active_ = active; }
    static bool isActive() { return active_; }

    // Settings.
    std::string pingUrl;
    float pingInterval = 10.0f;
    int allowedFailures = 3;

    bool reachable() const { return reachable_; }
    int failureCount() const { return failures_; }

    // One ping; `onDone(true)` when it came back without an error.
    void checkNetwork(std::function<void(bool)> onDone);

protected:
    void update() override;

private:
    engine::Routine ping(std::function<void(bool)> onDone);
    void countPing(bool ok);

    static bool active_;

    float timer_ = 0.0f;
    int failures_ = 0;
    bool reachable_ = true;
};

}  // namespace tonkerel
