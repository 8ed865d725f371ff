#include "app/windowed_game.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "app/frame_painter.h"
#include "app/game_loading_screen.h"
#include "app/game_settings.h"
#include "app/keyboard_lanes.h"
#include "app/main_scene.h"
#include "app/output_files.h"
#include "app/play_modes.h"
#include "app/play_glyph_warmup.h"
#include "engagement/desktop_push_service.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/app_loop.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/window.h"
#include "engine/ui/canvas.h"
#include "engine/render/texture_library.h"
#include "screens/main_menu_controller.h"

namespace tonkerel {

BackendSettings WindowedGame::backendSettings(const GameSettings& file) const {
    BackendSettings settings = file.backendSettings(engine::Engine::current().resources());
    if (options_.backend) settings.url = *options_.backend;
    return settings;
}

int WindowedGame::printServiceAddress() const {
    engine::EngineOptions engineOptions;
    engineOptions.dataFolder = engine::DataFolder::resolveDefault(options_.dataDir);
    engineOptions.audio = engine::AudioMode::None;
    engine::Engine engine(engineOptions);
    const BackendSettings settings = backendSettings(GameSettings::load());
    std::printf("%s\n", settings.usable() ? settings.url.c_str() : "");
    return 0;
}

// One picture of the canvases alone: there is no camera before the scene is built.
void WindowedGame::showLoadingScreen(engine::Engine& engine, engine::Window& window) {
    engine::Scene* scene = &engine.scene();
    window.setFrameDrawer([scene](engine::DrawList& list) { engine::Canvas::drawAll(*scene, list); });
    window.pollEvents(engine);
    window.drawFrame();
}

void WindowedGame::applyWindowSettings(engine::Engine& engine, engine::Window& window, const GameSettings& settings) {
    // The window opened as the settings (or --fullscreen) said; only a change switches it.
    if (fullscreenSetting_ && *fullscreenSetting_ != settings.fullscreen) window.setFullscreen(settings.fullscreen);
    fullscreenSetting_ = settings.fullscreen;
    const bool vsync = window.renderer().setVsync(settings.vsync) && settings.vsync;
    const int refresh = window.renderer().displayRefreshRate();
    engine.setTargetFrameRate(vsync ? (refresh > 0 ? refresh : 60) : settings.frameCap);
    if (engine::AudioSystem* audio = engine.audio()) audio->useOutputBuffer(settings.audioBufferFrames);
}

void WindowedGame::followFullscreen(const engine::Window& window, PlayerSettings& settings) {
    // Only a change counts: --fullscreen opens this launch fullscreen without choosing it.
    const bool on = window.fullscreen();
    if (on == windowFullscreen_) return;
    windowFullscreen_ = on;
    fullscreenSetting_ = on;
    settings.followFullscreen(on);
}

int WindowedGame::run() {
    engine::EngineOptions engineOptions;
    engineOptions.dataFolder = engine::DataFolder::resolveDefault(options_.dataDir);
    engineOptions.seed = options_.seed != 0
                             ? options_.seed
                             : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engineOptions.audio = engine::AudioMode::Realtime;
    // The window's first frames do not wait for the sound card.
    engineOptions.openAudioOnThread = true;
    engineOptions.logToFile = true;
    // Declared before the engine: the scene points into it until the engine is gone.
    std::optional<MainScene> main;
    engine::Engine engine(engineOptions);

    engine::WindowOptions windowOptions;
    const GameSettings settings = GameSettings::load();
    // Told before the card has opened, so it opens once, with the player's buffer.
    if (engine::AudioSystem* audio = engine.audio()) audio->useOutputBuffer(settings.audioBufferFrames);
    windowOptions.fullscreen = options_.fullscreen || settings.fullscreen;
    windowOptions.width = options_.width;
    windowOptions.height = options_.height;
    windowOptions.forceSoftware = options_.forceSoftware;
    std::unique_ptr<engine::Window> window = engine::Window::create(windowOptions);
    if (!window) return 1;
    window->setClearColor({0.02f, 0.03f, 0.08f, 1.0f});
    // The loading screen is on the window while the scene reads its catalogue, clips and text.
    GameLoadingScreen::start();
    showLoadingScreen(engine, *window);

    MainSceneOptions sceneOptions;
    sceneOptions.ads = options_.ads.value_or(settings.ads);
    sceneOptions.openUrls = true;
    sceneOptions.picturesFolder = options_.picturesDir;
    sceneOptions.screenHasNotch = options_.notch;
    sceneOptions.backend = backendSettings(settings);
    main.emplace(engine, sceneOptions);
    if (main->firstSongId().empty()) {
        engine::Log::error("The song table lists no songs");
        return 1;
    }
    main->field.keyboard->setKeys(settings.laneKeys);
    main->piano.midi->setLaneNotes(settings.midiLaneNotes);
    main->playerSettings.applyToWindow = [&engine, shownWindow = window.get(), this](const GameSettings& chosen) {
        applyWindowSettings(engine, *shownWindow, chosen);
    };
    main->playerSettings.use(settings);
    windowFullscreen_ = window->fullscreen();
    // Only the window listens to MIDI keyboards: a headless run must repeat the same.
    main->midi.open();
    main->useLinks(settings.links);
    main->useTextMetrics(&window->textMetrics());
    engine::Window* shown = window.get();
    main->push.service->raiseWindow = [shown] { shown->raise(); };
    window->serve(engine.display(), true);
    window->renderer().setTextureLibrary(&engine.textures());

    engine::Scene* scene = &engine.scene();
    engine::Camera* camera = main->field.parts.camera;
    window->setFrameDrawer([scene, camera](engine::DrawList& list) { FramePainter::paint(*scene, *camera, list); });
    // The play's texts go into the glyph atlas now, so no frame of a play makes a glyph.
    PlayGlyphWarmup* warmup = scene->createObject("PlayGlyphWarmup").addComponent<PlayGlyphWarmup>();
    warmup->setup(&window->renderer().glyphs(), &main->field);
    warmup->warm();
    window->pollEvents(engine);
    engine.runFrame(0.0f);
    if (options_.song.empty()) {
        main->menu->showMainMenu();
    } else {
        main->menu->loadNewGame(options_.song);
    }
    if (!options_.importReplay.empty()) main->playModes->importReplay(options_.importReplay);

    engine::AppLoop loop(engine, *window);
    const int code = loop.run([&] {
        followFullscreen(*window, main->playerSettings);
        if (main->quitRequested) return false;
        return options_.seconds <= 0.0 || engine.time().realtimeSinceStartup() < options_.seconds;
    });
    if (!options_.screenshotAtEnd.empty()) {
        OutputFiles outputs;
        if (!outputs.writePng("--screenshot", options_.screenshotAtEnd, window->captureFrame())) {
            std::fprintf(stderr, "tonkerel: %s\n", outputs.failures().front().c_str());
            return code == 0 ? 1 : code;
        }
    }
    return code;
}

}  // namespace tonkerel
