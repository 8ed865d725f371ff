// The free piano's screen laid out in code, in the menu's look: a full-screen panel with the
// title, the back control "ButtonClosePiano", the state of the MIDI input, the octave controls
// "ButtonOctaveDown" and "ButtonOctaveUp" with the range the computer keyboard plays, the
// sustain control "ButtonSustain", the overview strip and the 88 keys (white and black, the
// C keys named by octave, a bar under the keys the computer keyboard plays). The menu's
// "ButtonFreePiano" opens it; the back control and the back key close it to the menu. Also
// makes the players its notes sound on (outside the panel, so a closing note still fades) and
// the hand-off of MIDI events: to the piano while it is open, otherwise to the lanes of a play.
// Built hidden, before the notices so they stay on top. Depends on FreePiano, PianoVoices,
// MidiKeyboard and the engine's UI.
#pragma once

#include "engine/core/math.h"

namespace engine {
class Button;
class GameObject;
class MidiInput;
}  // namespace engine

namespace tonkerel {

class FreePiano;
class GameController;
class KeyboardLanes;
class MainMenuController;
class MidiKeyboard;
class PianoVoices;
class ScreenRoom;

struct FreePianoScreen {
    static constexpr const char* kOpenName = "ButtonFreePiano";
    static constexpr const char* kBackName = "ButtonClosePiano";
    // Clear of the banner at the bottom, canvas units.
    static constexpr float kKeysBottom = 100.0f;
    static constexpr float kKeysHeight = 540.0f;
    static constexpr float kStripHeight = 56.0f;

    struct Services {
        // Its piano clips are the free piano's.
        GameController* controller = nullptr;
        engine::MidiInput* midi = nullptr;
        KeyboardLanes* lanes = nullptr;
        // Keeps the controls below a notch.
        const ScreenRoom* room = nullptr;
    };

    engine::GameObject* root = nullptr;
    FreePiano* piano = nullptr;
    PianoVoices* voices = nullptr;
    MidiKeyboard* midi = nullptr;
    engine::Button* back = nullptr;
    engine::Button* octaveDown = nullptr;
    engine::Button* octaveUp = nullptr;
    engine::Button* sustain = nullptr;
    // The strip of all keys a finger scrolls by (shown on narrow windows only).
    engine::GameObject* overview = nullptr;

    static FreePianoScreen build(engine::GameObject& canvas, const Services& services);
    // The menu's control opens the screen over the menu; the back control returns to it.
    void attach(MainMenuController& menu, engine::Button& openButton);
    bool isOpen() const;
    void open();
    // Back to the menu.
    void close();

private:
    MainMenuController* menu_ = nullptr;
};

}  // namespace tonkerel
