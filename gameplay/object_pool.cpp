#include "gameplay/object_pool.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace tonkerel {

void ObjectPool::addActive(engine::GameObject* object) { active_.emplace_back(object); }

engine::GameObject* ObjectPool::take() {
    while (!free_.empty()) {
        engine::Handle<engine::GameObject> next = std::move(free_.front());
        free_.erase(free_.begin());
        if (!next) continue;  // destroyed while it waited
        active_.push_back(next);
        next->setActive(true);
        return next.get();
    }
    return nullptr;
}

void ObjectPool::release(engine::GameObject* object) {
    auto found = std::find_if(active_.begin(), active_.end(),
                              [object](const auto& handle) { return handle.get() == object; });
    if (found != active_.end()) active_.erase(found);
    free_.emplace_back(object);
}

void ObjectPool::release(engine::GameObject* object, bool visible) {
    if (object && object->isAlive()) object->setActive(visible);
    release(object);
}

void ObjectPool::releaseAll() {
    for (auto& handle : active_) {
        if (handle) handle->setActive(false);
        free_.push_back(std::move(handle));
    }
    active_.clear();
}

void ObjectPool::destroyAll() {
    for (auto* list : {&active_, &free_}) {
        for (auto& handle : *list) {
            if (handle) handle->scene().destroyImmediate(*handle);
        }
        list->clear();
    }
}

}  // namespace tonkerel
