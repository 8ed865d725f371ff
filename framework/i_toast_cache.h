// Where a toast goes back to once it has faded: the toast manager's pool.
#pragma once

namespace engine {
class GameObject;
}

namespace tonkerel {

class IToastCache {
public:
    virtual ~IToastCache() = default;
    virtual void backToCache(engine::GameObject& object) = 0;
};

}  // namespace tonkerel
