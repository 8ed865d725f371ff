// Making UI from templates laid out in code: a template builds its object (with everything under
// it) at the scene's root, and the factory puts the new object under a parent at a given place
// and scale. A rectangle that stretches over its whole parent ends up exactly covering it. It
// also fills a raw image with a picture from the network. Depends on the engine's scene,
// RectTransform and RawImage, NetworkPicture and AlphaLoadingCanvas.
#pragma once

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/routine/routine.h"

namespace engine {
class RawImage;
class Scene;
}  // namespace engine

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
                                          const engine::Vec3& position, const engine::Vec3& scale,
                                          engine::GameObject* parent, bool keepWorld);

    // A waiting routine: fetches the picture at `url` (under the loading overlay when
    // `showOverlay`) and shows it in `rawImage`, whose height then follows the picture's shape
    // at the image's width, and calls onSuccess; a failure calls onFailure instead. Missing
    // callbacks are skipped; an image destroyed meanwhile is left alone.
    static engine::Routine ImageLoad(engine::RawImage& rawImage, std::string url,
                                     std::function<void()> onSuccess,
                                     std::function<void()> onFailure, bool showOverlay);
};

}  // namespace tonkerel
