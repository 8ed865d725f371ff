// A scene object: a name, an active flag, a place in the hierarchy, a transform and components.
// Objects are made and destroyed through the Scene, which owns them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_ && isAlive(); }
    // Components below hear onEnable/onDisable as their effective state changes.
    void setActive(bool active);

    // Kept through Scene::loadScene (the persistent-object rule of scene changes).
    bool isPersistent() const { return persistent_; }
    void setPersistent(bool persistent);

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    // Replaces the transform with a derived kind (a UI rectangle), keeping position and scale.
    template <class T>
    T& replaceTransform() {
        auto next = std::make_unique<T>(*this);
        next->setLocalPosition(transform_->localPosition());
        next->setLocalScale(transform_->localScale());
        T& ref = *next;
        transform_ = std::move(next);
        return ref;
    }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents; keepWorld keeps the world position (and scale) as they were.
    void setParent(GameObject* parent, bool keepWorld = true);
    GameObject* findChild(const std::string& name) const;
    // Moves it to the end of its parent's children, where it is drawn over its siblings.
    void setAsLastSibling();

    template <class T, class... Args>
    T* addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Marked for destruction at the end of the frame (or already destroyed).
    bool isPendingDestroy() const { return pendingDestroy_; }

private:
    friend class Scene;
    friend class Component;

    void attach(std::unique_ptr<Component> component);
    void propagateActivation(bool wasActive);
    bool isUnder(const GameObject* ancestor) const;

    Scene* scene_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool pendingDestroy_ = false;
    std::unique_ptr<Transform> transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/core/component.h"

namespace engine {

// Inline: the scene asks this of every component twice a frame.
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy() && isAlive();
}

template <class T, class... Args>
T* GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    raw->owner_ = this;
    attach(std::move(component));
    return raw;
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& component : components_) {
        if (!component->isAlive()) continue;
        if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    }
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = getComponent<T>()) return own;
    for (GameObject* child : children_) {
        if (!child->isAlive()) continue;
        if (T* found = child->getComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

}  // namespace engine
