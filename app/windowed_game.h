// The game in its window: the main scene on screen, the mouse, touches and the lane keys to
// play it, the sound card for its notes. It opens on the song menu, or straight on the game
// screen of the song asked for; the back key (Escape) steps back, and quits from the menu.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backend/backend_settings.h"
#include "engagement/house_ad_behaviour.h"

namespace engine {
class Engine;
class Window;
}  // namespace engine

namespace tonkerel {

struct GameSettings;
struct PlayerSettings;

struct WindowedOptions {
    std::string song;
    std::string dataDir;
    // Where shared pictures are saved; empty: the user's pictures folder.
    std::string picturesDir;
    // The screen is a notched phone's: the menu's top bar makes room for the notch.
    bool notch = false;
    std::uint64_t seed = 0;  // 0: a new seed every launch
    bool fullscreen = false;
    int width = 540;
    int height = 960;
    bool forceSoftware = false;
    // Stop after this many seconds (0: until the window closes); for tests under Xvfb.
    double seconds = 0.0;
    std::string screenshotAtEnd;
    // A replay file to import and watch once the game has started.
    std::string importReplay;
    // What the built-in ad networks do; unset, the settings file says.
    std::optional<HouseAdBehaviour> ads;
    // The backend service's address; unset, the settings file and the shipped settings say.
    std::optional<std::string> backend;
};

class WindowedGame {
public:
    explicit WindowedGame(WindowedOptions options) : options_(std::move(options)) {}
    int run();
    // Prints the game service's address this launch would talk to (an empty line: none), so a
    // launcher can start a local service first.
    int printServiceAddress() const;

private:
    // The shipped backend settings, the settings file's over them, and --backend over both;
    // read from the current engine's data and content folders.
    BackendSettings backendSettings(const GameSettings& settings) const;
    static void showLoadingScreen(engine::Engine& engine, engine::Window& window);
    // Fullscreen, vsync or the frame cap, and the sound card's buffer, as the settings say.
    void applyWindowSettings(engine::Engine& engine, engine::Window& window, const GameSettings& settings);
    // F11 or the window manager changed fullscreen: the setting follows the window.
    void followFullscreen(const engine::Window& window, PlayerSettings& settings);

    WindowedOptions options_;
    std::optional<bool> fullscreenSetting_;
    bool windowFullscreen_ = false;
};

}  // namespace tonkerel
