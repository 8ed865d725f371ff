// The scene: owns every scene object, runs the components' frame steps, finds objects by name
// and by type, and destroys what was marked at the end of the frame. Changing the scene while
// it is walked is safe: new components join the walk next frame, destruction is queued.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

class Engine;

class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }

    GameObject& createObject(std::string name, GameObject* parent = nullptr);

    // Marks the object (with its children) or the component for destruction at the end of the
    // frame; it reads as destroyed from then on for handles only once that happens.
    void destroy(GameObject& object);
    void destroy(Component& component);
    // Destroys at once: lifecycle calls now, handles empty now; memory is released at the end
    // of the frame so a walk in progress stays safe.
    void destroyImmediate(GameObject& object);
    void destroyImmediate(Component& component);

    // A scene change: every object not marked persistent is destroyed at once.
    void loadScene();

    // First active object with this name.
    GameObject* find(const std::string& name) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;

    std::size_t objectCount() const;

    // Calls `visit` for every active and enabled component of type T, without allocating:
    // drawing walks the scene this way each frame.
    template <class T, class F>
    void forEachActive(F&& visit) const {
        for (const auto* list : {&components_, &pendingComponents_}) {
            for (Component* component : *list) {
                if (!component->isActiveAndEnabled()) continue;
                if (auto* typed = dynamic_cast<T*>(component)) visit(*typed);
            }
        }
    }

    // Frame phases, called by the engine in this order.
    void update();
    void lateUpdate();
    void applicationPaused(bool paused);
    void flushDestroyed();

    // Used by GameObject.
    void registerComponent(Component* component) { pendingComponents_.push_back(component); }

private:
    void destroyNow(GameObject& object);
    void destroyNow(Component& component);
    void adoptPending();

    Engine* engine_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingComponents_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    // Swapped with the queues while they are worked off, so both keep their capacity.
    std::vector<GameObject*> scratchObjects_;
    std::vector<Component*> scratchComponents_;
    bool sweepNeeded_ = false;
};

template <class T>
T* Scene::findObjectOfType(bool includeInactive) const {
    for (const auto& object : objects_) {
        if (!object->isAlive() || (!includeInactive && !object->activeInHierarchy())) continue;
        if (T* found = object->getComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    for (const auto& object : objects_) {
        if (!object->isAlive() || (!includeInactive && !object->activeInHierarchy())) continue;
        for (const auto& component : object->components()) {
            if (!component->isAlive()) continue;
            if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
        }
    }
    return found;
}

}  // namespace engine
