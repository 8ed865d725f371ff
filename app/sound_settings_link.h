// Keeps the framework's sound manager in step with the player's music and sound switches of
// the menu: with the sound off, the framework's button sounds are silent too. The manager's
// volumes stay under its own keys; only a switch that disagrees with them changes them.
#pragma once

namespace engine {
class Button;
}

namespace tonkerel {

class GameDataManager;

class SoundSettingsLink {
public:
    // Applies the switches now and after every press of the two switch buttons (after the
    // menu's own listener has flipped them).
    static void follow(const GameDataManager& hub, engine::Button& musicButton,
                       engine::Button& soundButton);
    static void apply(const GameDataManager& hub);
};

}  // namespace tonkerel
