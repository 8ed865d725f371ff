#include "framework/ui_factory.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"

namespace tonkerel {

namespace {
constexpr engine::Vec3 kOrigin{0.0f, 0.0f, 0.0f};
constexpr engine::Vec3 kUnitScale{1.0f, 1.0f, 1.0f};
}  // namespace

engine::GameObject& UIFactory::InstantiateUnder(const UITemplate& uiTemplate,
                                                engine::GameObject& parent) {
    return PlaceUnder(uiTemplate, kOrigin, kUnitScale, &parent, true);
}

engine::GameObject& UIFactory::InstantiateUnder(const UITemplate& uiTemplate,
                                                engine::GameObject& parent,
                                                const engine::Vec3& position) {
    return PlaceUnder(uiTemplate, position, kUnitScale, &parent, true);
}

engine::GameObject& UIFactory::InstantiateUnder(const UITemplate& uiTemplate,
                                                engine::GameObject& parent,
                                                const engine::Vec3& position,
                                                const engine::Vec3& scale) {
    return PlaceUnder(uiTemplate, position, scale, &parent, true);
}

engine::GameObject& UIFactory::PlaceUnder(const UITemplate& uiTemplate,
                                          const engine::Vec3& position,
                                          const engine::Vec3& scale, engine::GameObject* parent,
                                          bool keepWorld) {
    engine::Scene& scene = parent ? parent->scene() : engine::Engine::current().scene();
    engine::GameObject& instance = uiTemplate(scene);
    instance.transform().setLocalPosition(kOrigin);
    instance.setParent(parent, keepWorld);
    instance.transform().setLocalScale(scale);
    if (engine::RectTransform* rect = engine::RectTransform::of(instance)) {
        rect->setAnchoredPosition3D(position);
        if (rect->stretchesOverParent()) rect->sizeDelta = {0.0f, 0.0f};
    } else {
        instance.transform().setLocalPosition(position);
    }
    return instance;
}

}  // namespace tonkerel
