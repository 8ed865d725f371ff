/*
 * Runs the main scene for tests, one launch at a time, by stepping its engine by hand. A launch
 * has to come before any frame, wait or game, since those use the engine and scene unchecked; only
 * loggedIn can be asked without one.
 */
#include "tests/backend/scene_launch.h"

#include <chrono>
#include <thread>

#include "backend/backend_manager.h"
#include "gameplay/game_controller.h"
#include "screens/main_menu_controller.h"
#include "tests/backend/backend_fixture.h"

namespace testsupport {

tonkerel::BackendSettings SceneLaunch::online(uint16_t port) {
    tonkerel::BackendSettings settings = BackendFixture::shippedSettings();
    settings.url = BackendFixture::urlOf(port);
    return settings;
}

tonkerel::MainScene& SceneLaunch::launch(const std::filesystem::path& dataFolder,
                                         std::optional<tonkerel::BackendSettings> backend) {
    close();
    engine::EngineOptions options;
    options.dataFolder = dataFolder;
    engine = std::make_unique<engine::Engine>(options);
    tonkerel::MainSceneOptions sceneOptions;
    sceneOptions.backend = std::move(backend);
    main.emplace(*engine, sceneOptions);
    frame();
    return *main;
}

void SceneLaunch::close() {
    engine.reset();
    main.reset();
}

void SceneLaunch::frame() {
    engine->runFrame(1.0f / 60.0f);
}

// The limit is in real time, while each frame advances the game by 1/60 second. The short sleep
// leaves time for answers to arrive. A condition that already holds returns true without running a
// frame.
bool SceneLaunch::runUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool SceneLaunch::loggedIn() const {
    return main && main->onlineBackend && main->onlineBackend->isLoggedIn;
}

void SceneLaunch::playToGameOver(int score) {
    main->menu->loadNewGame(main->firstSongId());
    main->field.controller->pressStart();
    frame();
    // Set after the start and its frame, just before the game over, so the game ends with this
    // score.
    main->field.controller->score = score;
    main->field.controller->gameOver();
}

}  // namespace testsupport
