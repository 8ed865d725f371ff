// Base for a component that is normally placed in the scene and must outlive scene changes.
// A second one that starts later removes its own component, leaving its object in place.
#pragma once

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "framework/type_name.h"

namespace tonkerel {

template <class T>
class MonoSingleton : public engine::Component {
public:
    static T* Instance() {
        engine::Handle<T>& stored = instance();
        if (!stored) {
            engine::Scene& scene = engine::Engine::current().scene();
            T* found = scene.findObjectOfType<T>();
            if (found) {
                stored = found;
            } else {
                engine::GameObject& holder = scene.createObject(fullTypeName<T>());
                // Its start-up step finds the new component through Instance() and keeps it.
                T* created = holder.addComponent<T>();
                stored = created;
            }
        }
        stored->gameObject().setPersistent(true);
        return stored.get();
    }

    static void resetClassState() { instance().reset(); }

protected:
    // The start-up step: true when this is the one instance; otherwise it removes itself.
    bool startUpSingleton() {
        if (Instance() == static_cast<T*>(this)) return true;
        scene().destroy(*this);
        return false;
    }

    void awake() override { startUpSingleton(); }

private:
    static engine::Handle<T>& instance() {
        static engine::Handle<T> stored;
        return stored;
    }
};

}  // namespace tonkerel
