// Every button press anywhere in the game plays the next chord of the button melody: one hook
// on all buttons, set once, so no screen wires its own click sound. It asks for the live
// GameAudio at each press, so it is safe across scenes and plays nothing while there is none.
// Screens must then not call GameAudio::playButtonClick for a button's press themselves, or
// the press would play two chords. A button that carries a ButtonClickSound (the framework's
// windows) plays that sound instead. Depends on the engine's Button, GameAudio and
// ButtonClickSound.
#pragma once

namespace tonkerel {

class ButtonPressMelody {
public:
    static void install();
    static void uninstall();
};

}  // namespace tonkerel
