// Base for a scene component of which exactly one instance may exist, made on first use when
// the scene has none. Once any instance has been destroyed (normally as the game quits),
// Instance() answers nothing for the rest of the process instead of making a new one.
#pragma once

#include <mutex>
#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "framework/type_name.h"

namespace tonkerel {

template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance();

    // Forgets the instance and the quit flag; for a new engine in the same process (tests).
    static void resetClassState() {
        std::lock_guard lock(state().lock);
        state().instance.reset();
        state().quit = false;
    }

protected:
    // Runs once on an instance that Instance() itself made, before it is made persistent.
    virtual void OnSingletonCreated() {}
    // Subclasses hear of their destruction here; onDestroy belongs to the base.
    virtual void onSingletonDestroyed() {}

    void onDestroy() final {
        state().quit = true;
        onSingletonDestroyed();
    }

private:
    struct ClassState {
        engine::Handle<T> instance;
        // Re-entrant, like the lock it stands for: a creation hook may ask for Instance() again.
        std::recursive_mutex lock;
        bool quit = false;
    };
    static ClassState& state() {
        static ClassState s;
        return s;
    }
};

template <class T>
T* Singleton<T>::Instance() {
    ClassState& s = state();
    const std::string& typeName = fullTypeName<T>();
    if (s.quit) {
        engine::Log::warning("[Singleton] Instance '" + typeName +
                             "' already destroyed on application quit. Won't create again - "
                             "returning null.");
        return nullptr;
    }
    std::lock_guard lock(s.lock);
    if (s.instance) return s.instance.get();

    engine::Scene& scene = engine::Engine::current().scene();
    s.instance = scene.findObjectOfType<T>();
    if (scene.findObjectsOfType<T>().size() > 1) {
        engine::Log::error(
            "[Singleton] Something went really wrong  - there should never be more than 1 "
            "singleton! Reopening the scene might fix it.");
        return s.instance.get();
    }
    if (!s.instance) {
        engine::GameObject& holder = scene.createObject("(singleton) " + typeName);
        T* created = holder.addComponent<T>();
        s.instance = created;
        static_cast<Singleton<T>*>(created)->OnSingletonCreated();
        holder.setPersistent(true);
        engine::Log::info("[Singleton] An instance of " + typeName +
                          " is needed in the scene, so '" + holder.name() +
                          "' was created with DontDestroyOnLoad.");
    } else {
        engine::Log::info("[Singleton] Using instance already created: " +
                          s.instance->gameObject().name());
        s.instance->gameObject().setPersistent(true);
    }
    return s.instance.get();
}

}  // namespace tonkerel
