// The settings screen, the calibration screen over it, the performance overlay and the menus'
// scale, and what a setting changes once chosen: the mixer's volumes (notes, effects, music),
// the lane keys, the notes' calibration, the play field's look and the menus' size, at once, and
// the window's own settings (fullscreen, frame pacing, the sound card's buffer) through
// `applyToWindow`, which only the window sets. Every change is saved to settings.json.
// Depends on the screens it holds, GameSettings, PlayLook and the engine's audio system.
#pragma once

#include <functional>

#include "app/game_settings.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace tonkerel {

class CalibrationScreen;
class GameController;
class GameDataManager;
class KeyboardLanes;
class MainMenuController;
class MenuScale;
class PerformanceOverlay;
class PlayReport;
class ScreenRoom;
class SettingsScreen;

struct PlayerSettings {
    struct Services {
        engine::GameObject* canvas = nullptr;
        const ScreenRoom* room = nullptr;
        GameDataManager* hub = nullptr;
        GameController* controller = nullptr;
        KeyboardLanes* lanes = nullptr;
    };

    SettingsScreen* screen = nullptr;
    CalibrationScreen* calibration = nullptr;
    PerformanceOverlay* overlay = nullptr;
    MenuScale* menuScale = nullptr;
    // The window's part of a change; unset in headless runs and tests.
    std::function<void(const GameSettings&)> applyToWindow;

    static PlayerSettings build(const Services& services);
    // The menu's control opens the settings over the menu. Called on the one that stays.
    void attach(MainMenuController& menu, engine::Button& openButton);
    // Settings read at start: shown on the screen and applied, not written back.
    void use(const GameSettings& settings);
    const GameSettings& current() const;
    // The window went fullscreen or back by itself (F11, the window manager): the setting and
    // the screen's toggle follow, and it is saved.
    void followFullscreen(bool on);
    // The back key: closes the calibration, else the settings; false when neither is open.
    bool closeFront();
    void reportTo(PlayReport& report);

private:
    void apply(const GameSettings& settings);
    void change(const GameSettings& settings);

    Services services_;
};

}  // namespace tonkerel
