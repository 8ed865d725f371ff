// A list that moves the keyboard focus through its own rows: KeyboardFocus treats it as one
// stop among the screen's controls, hands it Up and Down while it has the focus, and lets it
// say which row the ring goes around, what Space or Return does and what its own row key does.
// The controls inside the list are the list's own, never stops of their own. It sits on the
// list's viewport object. Depends on engine/core.
#pragma once

#include "engine/core/component.h"
#include "engine/input/key.h"

namespace engine {
class GameObject;
}

namespace tonkerel {

class FocusList : public engine::Component {
public:
    // Whether it has a row that can take the focus; an empty list is skipped.
    virtual bool hasFocusRows() const = 0;
    // Moves the focus `rows` rows down (up when negative) and brings that row into sight;
    // false at either end.
    virtual bool moveFocus(int rows) = 0;
    // Does what a tap on the focused row's main control would; false when nothing happened.
    virtual bool pressFocused() = 0;
    // What the ring goes around: the focused row's object while it is in sight, else null.
    virtual engine::GameObject* focusedRow() = 0;
    // The pointer pressed `pressed`, inside the list: the row under it takes the focus.
    virtual void focusRowAt(const engine::GameObject& pressed) = 0;
    // A key of the list's own for the focused row's second control (the song list's heart),
    // Unknown for none, and what it does; false when nothing happened.
    virtual engine::Key rowKey() const { return engine::Key::Unknown; }
    virtual bool pressRowKey() { return false; }
};

}  // namespace tonkerel
