#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(std::make_unique<Transform>(*this)) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    propagateActivation(wasActive);
}

void GameObject::propagateActivation(bool wasActive) {
    // Kept up to date here, so the many per-frame questions about it cost nothing.
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    const bool nowActive = activeInHierarchy();
    if (wasActive == nowActive) return;
    // Index loops: a lifecycle call may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        components_[i]->applyEffectiveState(nowActive);
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        GameObject* child = children_[i];
        if (child->activeSelf_) child->propagateActivation(wasActive);
    }
}

void GameObject::setPersistent(bool persistent) {
    // Persistence belongs to the root of a hierarchy, as a scene change keeps whole trees.
    GameObject* root = this;
    while (root->parent_) root = root->parent_;
    root->persistent_ = persistent;
}

bool GameObject::isUnder(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (o == ancestor) return true;
    }
    return false;
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && parent->isUnder(this)) return;  // would make a cycle
    const Vec3 worldPosition = transform_->position();
    const Vec3 worldScale = transform_->lossyScale();
    const bool wasActive = activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        transform_->setPosition(worldPosition);
        const Vec3 parentScale = parent_ ? parent_->transform().lossyScale() : Vec3{1.0f, 1.0f, 1.0f};
        auto ratio = [](float world, float by) { return by == 0.0f ? world : world / by; };
        transform_->setLocalScale({ratio(worldScale.x, parentScale.x),
                                   ratio(worldScale.y, parentScale.y),
                                   ratio(worldScale.z, parentScale.z)});
    }
    propagateActivation(wasActive);
}

void GameObject::setAsLastSibling() {
    if (!parent_) return;
    std::vector<GameObject*>& siblings = parent_->children_;
    std::erase(siblings, this);
    siblings.push_back(this);
}

GameObject* GameObject::findChild(const std::string& name) const {
    for (GameObject* child : children_) {
        if (child->isAlive() && child->name_ == name) return child;
    }
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    components_.push_back(std::move(component));
    scene_->registerComponent(raw);
    if (activeInHierarchy()) raw->applyEffectiveState(true);
}

}  // namespace engine
