#include "engine/core/scene.h"

#include <algorithm>

namespace engine {

Scene::Scene(Engine& engine) : engine_(&engine) {
    objects_.reserve(256);
    components_.reserve(512);
}

Scene::~Scene() {
    // Leaving the game: every component hears onDestroy while the rest still exists.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& object = *objects_[i];
        if (object.isAlive() && !object.parent()) destroyNow(object);
    }
    objects_.clear();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    if (parent) object.setParent(parent, false);
    return object;
}

void Scene::destroy(GameObject& object) {
    if (!object.isAlive() || object.pendingDestroy_) return;
    object.pendingDestroy_ = true;
    destroyQueue_.push_back(&object);
}

void Scene::destroy(Component& component) {
    if (!component.isAlive()) return;
    componentDestroyQueue_.push_back(&component);
}

void Scene::destroyImmediate(GameObject& object) {
    if (object.isAlive()) destroyNow(object);
}

void Scene::destroyImmediate(Component& component) {
    if (component.isAlive()) destroyNow(component);
}

void Scene::destroyNow(Component& component) {
    component.runDestroy();
    sweepNeeded_ = true;
}

void Scene::destroyNow(GameObject& object) {
    if (!object.isAlive()) return;
    object.pendingDestroy_ = true;
    // Children first, as they depend on their parent's existence.
    for (std::size_t i = 0; i < object.children_.size(); ++i) destroyNow(*object.children_[i]);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        object.components_[i]->runDestroy();
    }
    object.markDead();
    sweepNeeded_ = true;
}

void Scene::loadScene() {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& object = *objects_[i];
        if (object.isAlive() && !object.parent() && !object.isPersistent()) destroyNow(object);
    }
    flushDestroyed();
}

GameObject* Scene::find(const std::string& name) const {
    for (const auto& object : objects_) {
        if (object->isAlive() && object->name() == name && object->activeInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

std::size_t Scene::objectCount() const {
    return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(),
                                                  [](const auto& o) { return o->isAlive(); }));
}

void Scene::adoptPending() {
    if (pendingComponents_.empty()) return;
    components_.insert(components_.end(), pendingComponents_.begin(), pendingComponents_.end());
    pendingComponents_.clear();
}

void Scene::update() {
    adoptPending();
    // Components added during this walk wait in pendingComponents_ until the next frame.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* component = components_[i];
        if (!component->isActiveAndEnabled()) continue;
        if (!component->started_) {
            component->started_ = true;
            component->start();
            if (!component->isActiveAndEnabled()) continue;
        }
        component->update();
    }
}

void Scene::lateUpdate() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* component = components_[i];
        if (component->started_ && component->isActiveAndEnabled()) component->lateUpdate();
    }
}

void Scene::applicationPaused(bool paused) {
    adoptPending();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* component = components_[i];
        if (component->isActiveAndEnabled()) component->onApplicationPause(paused);
    }
}

void Scene::flushDestroyed() {
    // Queued destruction may queue more (onDestroy destroying others); run until settled.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        scratchComponents_.swap(componentDestroyQueue_);
        for (Component* component : scratchComponents_) destroyNow(*component);
        scratchComponents_.clear();
        scratchObjects_.swap(destroyQueue_);
        for (GameObject* object : scratchObjects_) destroyNow(*object);
        scratchObjects_.clear();
    }
    if (!sweepNeeded_) return;
    sweepNeeded_ = false;

    auto dead = [](const Component* c) { return !c->isAlive(); };
    std::erase_if(components_, dead);
    std::erase_if(pendingComponents_, dead);
    for (const auto& object : objects_) {
        std::erase_if(object->components_, [](const auto& c) { return !c->isAlive(); });
    }
    for (const auto& object : objects_) {
        if (object->isAlive()) continue;
        if (object->parent_ && object->parent_->isAlive()) std::erase(object->parent_->children_, object.get());
    }
    std::erase_if(objects_, [](const auto& o) { return !o->isAlive(); });
}

}  // namespace engine
