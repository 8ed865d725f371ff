// A control that does something when clicked: pressed and released over it while interactable.
// Besides its own listeners, every click of every button goes to one hook set for the whole
// game, so a sound that each press makes needs no wiring on each screen. The hook hears the
// click first, before the button's listeners close the screen the button is on.
// Depends on Selectable and UiEvent.
#pragma once

#include <functional>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable {
public:
    using AnyClickHook = std::function<void(Button& clicked)>;

    UiEvent<> onClick;

    // Heard on each click of any button; an empty hook turns it off. Set once by the game, and
    // by tests around their own scene.
    static void setOnAnyClick(AnyClickHook hook);

    // A click from code (a bot or a shortcut key); ignored when the button cannot be used.
    void click();

    void onPointerClick(const PointerEvent& event) override;

private:
    static AnyClickHook anyClickHook_;
};

}  // namespace engine
