#include "engine/ui/button.h"

namespace engine {

void Button::click() {
    if (!interactable() || !isActiveAndEnabled()) return;
    onClick.invoke();
}

void Button::onPointerClick(const PointerEvent& /*event*/) {
    click();
}

}  // namespace engine
