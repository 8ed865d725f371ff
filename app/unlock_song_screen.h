// The unlock screen: a newly unlocked song presented on a card over everything else. A dim
// backdrop covers the whole screen and takes every touch, so nothing underneath reacts while
// it shows; on it sit a card titled "New song unlocked!", the song's cell, a big "Play" button
// and a "Later" button. It only lays the screen out: the main menu fills the cell, opens and
// closes the screen, and gives the two buttons their actions. Built hidden.
// Depends on the engine's UI and SongCellView.
#pragma once

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace tonkerel {

class SongCellView;

struct UnlockSongScreen {
    static constexpr const char* kTitle = "New song unlocked!";

    engine::GameObject* root = nullptr;
    SongCellView* cell = nullptr;
    engine::Button* play = nullptr;
    engine::Button* close = nullptr;

    // Laid out under `canvas` as "UnlockSongScreen", hidden.
    static UnlockSongScreen build(engine::GameObject& canvas);
};

}  // namespace tonkerel
