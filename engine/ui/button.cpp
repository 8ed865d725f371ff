#include "engine/ui/button.h"

#include <utility>

namespace engine {

Button::AnyClickHook Button::anyClickHook_;

void Button::setOnAnyClick(AnyClickHook hook) {
    anyClickHook_ = std::move(hook);
}

void Button::click() {
    if (!interactable() || !isActiveAndEnabled()) return;
    // A copy: the hook may replace itself while it runs.
    if (const AnyClickHook hook = anyClickHook_) hook(*this);
    onClick.invoke();
}

void Button::onPointerClick(const PointerEvent& /*event*/) {
    click();
}

}  // namespace engine
