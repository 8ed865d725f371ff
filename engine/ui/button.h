// A control that does something when clicked: pressed and released over it while interactable.
// Depends on Selectable and UiEvent.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable {
public:
    UiEvent<> onClick;

    // A click from code (a bot or a shortcut key); ignored when the button cannot be used.
    void click();

    void onPointerClick(const PointerEvent& event) override;
};

}  // namespace engine
