// A behaviour attached to a scene object. The scene calls its lifecycle steps:
//   awake        when created on an active object (or when the object first becomes active)
//   onEnable     whenever it becomes active and enabled; onDisable when it stops being so
//   start        once, before its first frame step
//   update       each frame; lateUpdate after routines and tweens have run
//   onApplicationPause(true/false) when the application is paused and resumed
//   onDestroy    once, when it or its object is destroyed
// Waiting routines started by a component end with it.
#pragma once

#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace engine {

class Engine;
class GameObject;
class Scene;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Runs the routine at once up to its first wait; it then resumes from the scheduler until it
    // ends, this component is destroyed or its object is deactivated.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Scene;

    // Lifecycle plumbing used by the scene.
    void runAwake();
    void applyEffectiveState(bool nowActive);
    void runDestroy();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledSeen_ = false;  // onEnable has run and onDisable not yet
    bool destroyed_ = false;
};

}  // namespace engine

// The inline lifecycle checks need the whole object type.
#include "engine/core/game_object.h"
