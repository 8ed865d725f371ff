// The settings screen from the menu's "ButtonSettings", in the menu's look: the volumes of the
// notes, the effects and the music, the four lane keys (press one, then the key it should be;
// a key another lane or the game already uses is refused, saying why), fullscreen, vsync or a
// frame cap, the menus' scale, reduced motion, high contrast, the sound card's buffer, and the
// calibration with the offset it keeps. Each control is named for scripts (see README) and
// reached by Tab; every change is handed to `onChanged` at once, which applies and saves it.
// "ButtonCloseSettings" and the back key return to the menu. Built hidden. Depends on
// GameSettings, MainMenuLayout's pills and the engine's UI and input.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/game_settings.h"
#include "engine/core/component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace tonkerel {

class MainMenuController;
class ScreenRoom;

class SettingsScreen : public engine::Component {
public:
    static constexpr const char* kOpenName = "ButtonSettings";
    static constexpr const char* kBackName = "ButtonCloseSettings";
    // The frame rates the cap offers after vsync, a second.
    static constexpr std::array<int, 5> kFrameCaps{30, 60, 120, 144, 240};

    static SettingsScreen& build(engine::GameObject& canvas, const ScreenRoom* room);
    // The menu's control opens it over the menu; the back control returns to it.
    void attach(MainMenuController& menu, engine::Button& openButton);

    void setSettings(const GameSettings& settings);
    const GameSettings& settings() const { return settings_; }
    // Every change, as soon as it is made.
    std::function<void(const GameSettings&)> onChanged;
    std::function<void()> openCalibration;
    std::function<void()> onOpened;

    bool isOpen() const;
    void open();
    void close();
    // The lane waiting for its new key, or -1.
    int rebinding() const { return rebinding_; }
    // The back key while a lane waits for its key only stops the waiting; true when it did.
    bool takeBackKey();
    // What the last rebinding said (a refusal says why).
    const std::string& status() const { return status_; }

protected:
    void update() override;

private:
    struct Stepper {
        engine::Button* down = nullptr;
        engine::Text* value = nullptr;
        engine::Button* up = nullptr;
    };

    void buildRows(engine::GameObject& frame);
    Stepper stepper(engine::GameObject& frame, const char* name, const char* label, float y);
    engine::Button& toggle(engine::GameObject& frame, const char* name, const char* label, float y,
                           engine::Text*& value);
    void wire();
    void change(const std::function<void(GameSettings&)>& edit);
    void stepFrames(int direction);
    void takeKey(engine::Key key);
    void showStatus(std::string text);
    void refresh();

    GameSettings settings_;
    MainMenuController* menu_ = nullptr;
    engine::Button* back_ = nullptr;
    Stepper notes_, effects_, music_, frames_, scale_, buffer_;
    std::array<engine::Button*, 4> laneButtons_{};
    std::array<engine::Text*, 4> laneLabels_{};
    engine::Button* fullscreen_ = nullptr;
    engine::Button* motion_ = nullptr;
    engine::Button* contrast_ = nullptr;
    engine::Button* calibrate_ = nullptr;
    engine::Text* fullscreenValue_ = nullptr;
    engine::Text* motionValue_ = nullptr;
    engine::Text* contrastValue_ = nullptr;
    engine::Text* calibrationValue_ = nullptr;
    engine::Text* statusText_ = nullptr;
    int rebinding_ = -1;
    // The press that asked for a key is not the key.
    std::uint64_t rebindFrame_ = 0;
    // Escape stopped a rebinding as it went down: its release is not the back key.
    bool escapeTaken_ = false;
    std::string status_;
};

}  // namespace tonkerel
