#include "framework/cached_behaviour.h"

namespace tonkerel {

engine::GameObject* CachedBehaviour::CachedGameObject() {
    if (!cachedGameObject_ && isAlive()) cachedGameObject_ = &gameObject();
    return cachedGameObject_.get();
}

engine::Transform* CachedBehaviour::CachedTransform() {
    // Asked of the object each time: a UI object may swap in a rectangle transform after this
    // component was added, and the lookup is a pointer read anyway.
    engine::GameObject* object = CachedGameObject();
    return object ? &object->transform() : nullptr;
}

engine::RectTransform* CachedBehaviour::CachedRectTransform() {
    engine::Transform* transform = CachedTransform();
    if (!transform || !transform->isRectTransform()) return nullptr;
    return static_cast<engine::RectTransform*>(transform);
}

}  // namespace tonkerel
