// A recycling list of scene objects (boxes, "+N" labels, touch effects, sound players). The pool
// never makes objects: the caller makes one when take() comes back empty and hands it in with
// addActive(). Lists keep their capacity, so a warm pool moves objects without allocating.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace tonkerel {

class ObjectPool {
public:
    ObjectPool() {
        free_.reserve(64);
        active_.reserve(64);
    }

    // Both lists hold `count` objects without growing.
    void reserve(std::size_t count) {
        free_.reserve(count);
        active_.reserve(count);
    }
    void addActive(engine::GameObject* object);
    // The first live free object, made visible and active in the pool; nullptr when none is left.
    engine::GameObject* take();
    void release(engine::GameObject* object);
    void release(engine::GameObject* object, bool visible);
    // Hides every active object and frees them all, in order.
    void releaseAll();
    // Destroys every object of the pool at once and empties both lists.
    void destroyAll();

    const std::vector<engine::Handle<engine::GameObject>>& freeObjects() const { return free_; }
    const std::vector<engine::Handle<engine::GameObject>>& activeObjects() const { return active_; }

private:
    std::vector<engine::Handle<engine::GameObject>> free_;
    std::vector<engine::Handle<engine::GameObject>> active_;
};

}  // namespace tonkerel
