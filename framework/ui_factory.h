// Making UI from templates laid out in code: a template builds its object (with everything under
// it) at the scene's root, and the factory puts the new object under a parent at a given place
// and scale. A rectangle that stretches over its whole parent ends up exactly covering it.
// Depends on the engine's scene and RectTransform.
#pragma once

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Scene;
}

namespace tonkerel {

// Builds one object at the scene's root and hands it back.
using UITemplate = std::function<engine::GameObject&(engine::Scene&)>;

class UIFactory {
public:
    // At the parent's origin, at scale 1.
    static engine::GameObject& InstantiateUnder(const UITemplate& uiTemplate,
                                                engine::GameObject& parent);
    static engine::GameObject& InstantiateUnder(const UITemplate& uiTemplate,
                                                engine::GameObject& parent,
                                                const engine::Vec3& position);
    static engine::GameObject& InstantiateUnder(const UITemplate& uiTemplate,
                                                engine::GameObject& parent,
                                                const engine::Vec3& position,
                                                const engine::Vec3& scale);
    // The new object's component of type T, or null when it has none.
    template <class T>
    static T* InstantiateUnder(const UITemplate& uiTemplate, engine::GameObject& parent) {
        return InstantiateUnder(uiTemplate, parent).getComponent<T>();
    }

    // Makes the template's object at the origin, moves it under `parent` and sets its local
    // scale; a rectangle gets `position` as its anchored position (and no size delta when it
    // stretches over the whole parent), any other object as its local position.
    static engine::GameObject& PlaceUnder(const UITemplate& uiTemplate,
                                          const engine::Vec3& position,
                                          const engine::Vec3& scale, engine::GameObject* parent,
                                          bool keepWorld);
};

}  // namespace tonkerel
