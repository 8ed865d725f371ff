// Base for components that ask for their own object, transform and UI rectangle often: each is
// fetched once and kept until the object behind it is destroyed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace tonkerel {

class CachedBehaviour : public engine::Component {
public:
    engine::GameObject* CachedGameObject();
    engine::Transform* CachedTransform();
    // Empty when the transform is not a UI rectangle.
    engine::RectTransform* CachedRectTransform();

private:
    engine::Handle<engine::GameObject> cachedGameObject_;
};

}  // namespace tonkerel
