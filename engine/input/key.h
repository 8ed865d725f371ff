#pragma once

namespace engine {

// Keys the game listens to. The window layer maps its key codes onto these.
enum class Key {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Return, Escape, Backspace, Tab, Left, Right, Up, Down, F11,
    // Either shift key: held, it turns Tab back through the controls.
    Shift,
    F3,
    Count
};

// "D", "Escape", ...; Key::Unknown for a name it does not know.
Key keyFromName(const char* name);
const char* keyName(Key key);

}  // namespace engine
