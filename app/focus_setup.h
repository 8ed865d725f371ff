// Keyboard focus for the main scene: the focus on its own object, the ring in the game's
// colours, the song list's rows as a focus list, and where each screen's focus starts (the
// list on the menu, the start control on the game screen, the main choice of the revival,
// result and unlock screens, of how to play and of the notices). Depends on KeyboardFocus,
// SongListFocus and the main scene's parts.
#pragma once

namespace tonkerel {

class KeyboardFocus;
class MainScene;

class FocusSetup {
public:
    static KeyboardFocus& install(MainScene& main);
};

}  // namespace tonkerel
