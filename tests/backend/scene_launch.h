// The main scene as a player starts the game: on an engine with a data folder of its own (so a
// folder is one device: its preferences, its device id, its saved configuration), pointed at a
// service or not. Each launch ends the previous run first, the engine before the scene it
// points into. Frames are 1/60 s of game time with a short real pause, so the network moves.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/main_scene.h"
#include "backend/backend_settings.h"
#include "engine/core/engine.h"

namespace testsupport {

class SceneLaunch {
public:
    ~SceneLaunch() { close(); }

    // The shipped settings pointed at a service on this loopback port.
    static tonkerel::BackendSettings online(uint16_t port);

    // Starts the game on `dataFolder` and runs its first frame.
    tonkerel::MainScene& launch(const std::filesystem::path& dataFolder,
                                std::optional<tonkerel::BackendSettings> backend);
    void close();

    void frame();
    // Runs frames until `done` holds or `seconds` of real time have passed; true when it held.
    bool runUntil(const std::function<bool()>& done, double seconds = 10.0);
    bool loggedIn() const;

    // Starts the first song and ends the play with this score at once.
    void playToGameOver(int score);

    std::optional<tonkerel::MainScene> main;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace testsupport
