#include "app/windowed_game.h"

#include <chrono>

#include "app/frame_painter.h"
#include "app/game_hud.h"
#include "app/game_settings.h"
#include "app/keyboard_lanes.h"
#include "app/play_field.h"
#include "app/shipped_levels.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/app_loop.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/window.h"
#include "progress/game_data_manager.h"

namespace tonkerel {

int WindowedGame::run() {
    engine::EngineOptions engineOptions;
    engineOptions.dataFolder = engine::DataFolder::resolveDefault(options_.dataDir);
    engineOptions.seed = options_.seed != 0
                             ? options_.seed
                             : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engineOptions.audio = engine::AudioMode::Realtime;
    engineOptions.logToFile = true;
    engine::Engine engine(engineOptions);

    engine::WindowOptions windowOptions;
    windowOptions.fullscreen = options_.fullscreen;
    windowOptions.width = options_.width;
    windowOptions.height = options_.height;
    windowOptions.forceSoftware = options_.forceSoftware;
    std::unique_ptr<engine::Window> window = engine::Window::create(windowOptions);
    if (!window) return 1;
    window->setClearColor({0.02f, 0.03f, 0.08f, 1.0f});

    ShippedLevels levels(engine.resources());
    const std::string song = options_.song.empty() && !levels.ids().empty() ? levels.ids().front() : options_.song;
    if (song.empty()) {
        engine::Log::error("No levels are shipped in the content folder");
        return 1;
    }

    PlayField field = PlayField::build(engine.scene());
    GameController& controller = *field.controller;
    GameHud hud;
    hud.setTexts(field.scoreText, field.songNameText);
    controller.setMenuLink(&hud);
    controller.setSongs(&levels);
    field.hub->currentScreen = ScreenType::GAME_SCREEN;
    field.hub->setDefaultSongId(song);
    field.keyboard->setKeys(GameSettings::load().laneKeys);

    engine::Scene* scene = &engine.scene();
    engine::Camera* camera = field.parts.camera;
    window->setFrameDrawer([scene, camera](engine::DrawList& list) { FramePainter::paint(*scene, *camera, list); });
    window->pollEvents(engine);
    engine.runFrame(0.0f);
    controller.initGame(song);

    // After a game over the fail display has had its two seconds; a short pause, then a new try.
    double retryAt = -1.0;
    hud.onGameOver([&] { retryAt = engine.time().realtimeSinceStartup() + 1.0; });
    engine::AppLoop loop(engine, *window);
    const int code = loop.run([&] {
        const double now = engine.time().realtimeSinceStartup();
        if (engine.input().backKeyUp()) return false;
        if (retryAt >= 0.0 && now >= retryAt) {
            retryAt = -1.0;
            controller.initGame(song);
        }
        return options_.seconds <= 0.0 || now < options_.seconds;
    });
    if (!options_.screenshotAtEnd.empty()) {
        window->requestScreenshot(options_.screenshotAtEnd);
        window->drawFrame();
    }
    return code;
}

}  // namespace tonkerel
