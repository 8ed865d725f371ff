// What a UI control implements to hear the pointer. The event system sends a press, its
// release and the click to the nearest object, from the graphic under the finger up towards the
// canvas, that takes presses; a drag goes to the nearest one that takes drags, and keeps going
// to it wherever the finger moves. When a drag starts on something other than the pressed
// control (a list row's button inside a scroll view), the press is released without a click.
// Depends on the math types only.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct PointerEvent {
    int fingerId = 0;
    Vec2 position{0.0f, 0.0f};        // canvas units, y up
    Vec2 delta{0.0f, 0.0f};           // canvas units moved since the finger's last event
    Vec2 pressPosition{0.0f, 0.0f};   // canvas units, where the finger went down
    Vec2 screenPosition{0.0f, 0.0f};  // screen pixels, origin bottom left
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    virtual bool handlesPress() const { return false; }
    virtual bool handlesDrag() const { return false; }

    virtual void onPointerDown(const PointerEvent& /*event*/) {}
    // The press ended: released (inside or not), cancelled, or handed over to a drag.
    virtual void onPointerUp(const PointerEvent& /*event*/) {}
    // Pressed and released over the same control.
    virtual void onPointerClick(const PointerEvent& /*event*/) {}
    // At the press, to what would take a drag from there: a gliding list stops under a finger.
    virtual void onPotentialDrag(const PointerEvent& /*event*/) {}
    virtual void onBeginDrag(const PointerEvent& /*event*/) {}
    virtual void onDrag(const PointerEvent& /*event*/) {}
    // The drag ended: released or cancelled (also when events are switched off).
    virtual void onEndDrag(const PointerEvent& /*event*/) {}
    // The mouse wheel turned over it; delta holds the notches (y up: away from the player).
    virtual bool handlesScroll() const { return false; }
    virtual void onScroll(const PointerEvent& /*event*/) {}
    // Something else was pressed since this was: an input field stops editing.
    virtual void onDeselect() {}
};

}  // namespace engine
