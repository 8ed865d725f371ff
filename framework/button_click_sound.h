// A button's own click sound, played through the sound manager: "se_bt" for a plain tap,
// "se_bt_ok" for a yes, "se_bt_cancel" for a no or a close. The game's click hook plays it in
// place of the button melody's chord for a button that carries one, so the framework's
// windows say yes and no in their own voice while every other button keeps the melody.
// Nothing is wired on the button itself: windows clear their buttons' listeners.
// Depends on the engine's Button and SoundManager.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Button;
}

namespace tonkerel {

class ButtonClickSound : public engine::Component {
public:
    enum class Kind { Tap, Ok, Cancel };

    // The clip a kind plays, by its name under "Audio/".
    static const char* clipName(Kind kind);
    // Gives the button this sound (replacing the kind of one it already has).
    static ButtonClickSound& attach(engine::Button& button, Kind kind);

    Kind kind = Kind::Tap;

    void play() const;
};

}  // namespace tonkerel
