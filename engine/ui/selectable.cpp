#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

void Selectable::awake() {
    if (!targetGraphic_) targetGraphic_ = gameObject().getComponent<UiGraphic>();
    refreshLook();
}

void Selectable::onEnable() {
    refreshLook();
}

void Selectable::onDisable() {
    pressed_ = false;
    refreshLook();
}

void Selectable::setInteractable(bool interactable) {
    if (interactable_ == interactable) return;
    interactable_ = interactable;
    if (!interactable) pressed_ = false;
    refreshLook();
    onInteractableChanged();
}

void Selectable::setTargetGraphic(UiGraphic* graphic) {
    if (targetGraphic_ && targetGraphic_.get() != graphic) targetGraphic_->tint = {1, 1, 1, 1};
    targetGraphic_ = graphic;
    refreshLook();
}

void Selectable::refreshLook() {
    if (!targetGraphic_) return;
    targetGraphic_->tint = !interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Selectable::onPointerDown(const PointerEvent& /*event*/) {
    if (!interactable_) return;
    pressed_ = true;
    refreshLook();
}

void Selectable::onPointerUp(const PointerEvent& /*event*/) {
    pressed_ = false;
    refreshLook();
}

}  // namespace engine
