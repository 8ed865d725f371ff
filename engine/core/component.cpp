#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/routine/routine_scheduler.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

Scene& Component::scene() const { return owner_->scene(); }

Engine& Component::engine() const { return owner_->scene().engine(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    applyEffectiveState(owner_->activeInHierarchy());
}

void Component::runAwake() {
    if (awoken_ || destroyed_) return;
    awoken_ = true;
    awake();
}

// Brings onEnable/onDisable in line with whether the component is now active and enabled.
void Component::applyEffectiveState(bool objectActive) {
    if (destroyed_) return;
    if (objectActive) runAwake();
    const bool shouldBeEnabled = objectActive && enabled_ && !destroyed_;
    if (shouldBeEnabled && !enabledSeen_) {
        enabledSeen_ = true;
        onEnable();
    } else if (!shouldBeEnabled && enabledSeen_) {
        enabledSeen_ = false;
        onDisable();
    }
    // Routines belong to an active object: deactivating it ends them.
    if (!objectActive) engine().routines().stopAllOf(this);
}

void Component::runDestroy() {
    if (destroyed_) return;
    if (enabledSeen_) {
        enabledSeen_ = false;
        onDisable();
    }
    destroyed_ = true;
    engine().routines().stopAllOf(this);
    if (awoken_) onDestroy();
    markDead();
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (!isAlive() || !owner_->activeInHierarchy()) {
        Log::warning("A routine could not start because its object is inactive");
        return {};
    }
    return engine().routines().start(std::move(routine), this);
}

void Component::stopRoutine(RoutineHandle handle) { engine().routines().stop(handle); }

void Component::stopAllRoutines() { engine().routines().stopAllOf(this); }

}  // namespace engine
