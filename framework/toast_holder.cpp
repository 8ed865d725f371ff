#include "framework/toast_holder.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"

namespace tonkerel {

engine::Handle<ToastHolder> ToastHolder::current_;

void ToastHolder::start() {
    current_ = this;
}

ToastHolder& ToastHolder::build(engine::Scene& scene, int sortOrder) {
    engine::GameObject& canvasObject = scene.createObject("ToastCanvas");
    engine::RectTransform::ensure(canvasObject);
    // Half width, half height: toasts stay readable on a wide window and a tall phone alike.
    canvasObject.addComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    canvasObject.addComponent<engine::Canvas>()->sortOrder = sortOrder;

    engine::GameObject& holderObject = scene.createObject("ToastHolder", &canvasObject);
    engine::RectTransform& area = engine::RectTransform::ensure(holderObject);
    area.setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    area.pivot = {0.5f, 0.0f};
    area.sizeDelta = engine::CanvasScaler::kReferenceResolution;
    area.setAnchoredPosition({0.0f, 0.0f});
    return *holderObject.addComponent<ToastHolder>();
}

}  // namespace tonkerel
