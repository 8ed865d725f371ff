#include "app/headless_game.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/frame_painter.h"
#include "app/game_loading_screen.h"
#include "app/game_settings.h"
#include "app/input_feed.h"
#include "app/input_script.h"
#include "app/play_bot.h"
#include "app/main_scene.h"
#include "app/output_files.h"
#include "app/play_modes.h"
#include "app/play_report.h"
#include "app/push_inbox.h"
#include "backend/backend_manager.h"
#include "backend/service_client.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/web_client.h"
#include "engine/platform/window.h"
#include "engine/render/texture_library.h"
#include "gameplay/game_constants.h"
#include "gameplay/game_result_controller.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "screens/main_menu_controller.h"

namespace tonkerel {
namespace {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string_view bytesOf(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

HeadlessGame::HeadlessGame(HeadlessOptions options) : options_(std::move(options)) {}

HeadlessGame::~HeadlessGame() = default;

void HeadlessGame::runFrame(engine::Engine& engine, MainScene& main, double step) const {
    if (BackendManager* backend = main.onlineBackend; backend && backend->client().busy())
        backend->client().waitForTransfers(kLongestServiceWaitSeconds);
    // So are the game's own downloads (levels, the promotion's picture) from it.
    if (main.onlineBackend && engine.web().pending() > 0)
        engine.web().waitAll(kLongestServiceWaitSeconds);
    engine.runFrame(static_cast<float>(step));
}

bool HeadlessGame::startSong(engine::Engine& engine, MainScene& main, double step) const {
    const std::string& songId = options_.song;
    if (main.catalogue->getSongByID(songId) || main.catalogue->hasSongData(songId)) {
        main.menu->loadNewGame(songId);
        return true;
    }
    // The menu is up while the service announces its songs.
    main.menu->showMainMenu();
    BackendManager* backend = main.onlineBackend;
    if (backend && backend->isActiveAndEnabled()) {
        ServiceClient& client = backend->client();
        const auto frames = static_cast<int>(kServerSongWaitSeconds / step);
        // Over once the login has ended and its new-song check is answered, or once the
        // service has been found unreachable.
        for (int i = 0; i < frames; ++i) {
            const bool unreachable = !backend->loginStarted && !client.available() && !client.busy() && i > 0;
            if (unreachable || (backend->loginEnded() && client.inFlight() == 0)) break;
            runFrame(engine, main, step);
        }
        if (main.playSongAsRow(songId)) return true;
    }
    if (!backend) {
        std::fprintf(stderr, "tonkerel: unknown song \"%s\" (this run is offline: --backend URL asks a service)\n",
                     songId.c_str());
    } else if (!backend->isActiveAndEnabled()) {
        std::fprintf(stderr, "tonkerel: unknown song \"%s\" (a data folder's first launch plays offline)\n",
                     songId.c_str());
    } else {
        std::fprintf(stderr, "tonkerel: unknown song \"%s\": neither the game nor the service at %s knows it\n",
                     songId.c_str(), backend->client().baseUrl().c_str());
    }
    return false;
}

int HeadlessGame::run() {
    std::vector<ScriptEvent> script;
    if (!options_.inputs.empty()) {
        const auto text = readFile(options_.inputs);
        std::string error;
        const auto parsed = text ? InputScript::parse(*text, &error) : std::nullopt;
        if (!parsed) {
            engine::Log::error("Cannot use the input script " + options_.inputs + ": " +
                               (text ? error : std::string("unreadable")));
            return 1;
        }
        script = *parsed;
    }
    OutputFiles outputs;
    if (!options_.inputs.empty()) outputs.addInput("--inputs", options_.inputs);
    for (const auto& [option, path] : {std::pair{"--report", &options_.report}, std::pair{"--record", &options_.record},
                                       std::pair{"--wav", &options_.wav}}) {
        if (!path->empty()) outputs.addOutput(option, *path);
    }
    for (const auto& shot : options_.screenshots) outputs.addOutput("--screenshot", shot.second);
    if (std::vector<std::string> problems; !outputs.check(problems)) {
        for (const std::string& problem : problems) std::fprintf(stderr, "tonkerel: %s\n", problem.c_str());
        return 2;
    }

    engine::EngineOptions engineOptions;
    engineOptions.dataFolder = engine::DataFolder::resolveDefault(options_.dataDir);
    engineOptions.seed = options_.seed;
    engineOptions.audio = engine::AudioMode::Offline;
    engineOptions.keepAudio = !options_.wav.empty();
    engineOptions.logToFile = true;
    // Declared before the engine: the scene points into it until the engine is gone.
    std::optional<MainScene> main;
    engine::Engine engine(engineOptions);
    const double step = 1.0 / options_.fps;

    GameConstants::autoplay = options_.autoplay;
    const GameSettings settings = GameSettings::load();
    MainSceneOptions sceneOptions;
    sceneOptions.ads = options_.ads ? *options_.ads : settings.ads;
    // Only a backend asked for: a run must repeat the same without any server.
    if (options_.backend || settings.choosesBackend()) {
        sceneOptions.backend = settings.backendSettings(engine.resources());
        if (options_.backend) sceneOptions.backend->url = *options_.backend;
    }
    sceneOptions.picturesFolder = options_.picturesDir.empty()
                                      ? engine.dataFolder().root() / "Pictures"
                                      : std::filesystem::path(options_.picturesDir);
    // As in the window: the loading screen is up from the start until the scene runs.
    GameLoadingScreen::start();
    sceneOptions.screenHasNotch = options_.notch;
    main.emplace(engine, sceneOptions);
    if (main->firstSongId().empty()) {
        engine::Log::error("The song table lists no songs");
        return 1;
    }
    main->useLinks(settings.links);
    main->piano.midi->setLaneNotes(settings.midiLaneNotes);
    main->playerSettings.use(settings);
    // The player is away: every push message is a notification they open.
    main->push.runHeadless();
    if (!options_.pushInbox.empty() && !PushInbox::install(engine.scene(), *main->push.service, options_.pushInbox))
        return 1;
    const bool startsOnMenu = options_.song.empty();
    const bool botPlays = options_.bot || options_.autoplay;
    if (startsOnMenu && options_.pick == 0 && botPlays) options_.pick = 1;

    PlayField& field = main->field;
    GameController& controller = *field.controller;
    PlayReport report(engine.time(), options_.song, options_.seed);
    InputFeed feed(engine.input(), engine.time(), step);
    feed.record(!options_.record.empty());
    main->reportTo(report);

    PlayBot* bot = engine.scene().createObject("PlayBot").addComponent<PlayBot>();
    const bool pressesStart = botPlays || script.empty();
    bot->setup(&controller, &feed, options_.bot && !options_.autoplay, options_.botMiss);
    bot->setReviveChoice(options_.revive);
    bot->setPick(startsOnMenu ? options_.pick : 0);
    feed.songAction = [&main](int number, InputFeed::SongControl control) { return main->actOnSong(number, control); };
    bot->setEnabled(pressesStart);
    controller.addObserver(bot);

    // Pictures come from an offscreen window drawn only when one is due; a share opens it when
    // the run takes no screenshots.
    std::unique_ptr<engine::Window> window;
    auto openWindow = [&]() -> bool {
        engine::WindowOptions windowOptions;
        windowOptions.offscreen = true;
        windowOptions.width = options_.width;
        windowOptions.height = options_.height;
        windowOptions.highDpi = false;
        windowOptions.forceSoftware = true;
        window = engine::Window::create(windowOptions);
        if (!window) {
            engine::Log::error("Pictures need SDL's offscreen video driver, which did not start");
            return false;
        }
        window->pollEvents(engine);
        main->useTextMetrics(&window->textMetrics());
        window->renderer().setTextureLibrary(&engine.textures());
        window->setClearColor({0.02f, 0.03f, 0.08f, 1.0f});
        engine::Camera* camera = field.parts.camera;
        engine::Scene* scene = &engine.scene();
        window->setFrameDrawer([scene, camera](engine::DrawList& list) { FramePainter::paint(*scene, *camera, list); });
        return true;
    };
    // A headless run has pictures of its screen, but no clipboard.
    engine.display().serveCapture([&]() -> std::optional<engine::Image> {
        if (!window && !openWindow()) return std::nullopt;
        return window->captureFrame();
    });
    // The capture above points into this function; it must not outlive it.
    struct Unserve {
        engine::Display& display;
        ~Unserve() { display.serveCapture({}); }
    } unserve{engine.display()};
    auto shots = options_.screenshots;
    std::sort(shots.begin(), shots.end());
    if (!shots.empty() && !openWindow()) return 1;
    std::size_t nextShot = 0;

    // One frame so every component has started, then the menu, or the song as the menu
    // starts it.
    runFrame(engine, *main, step);
    if (startsOnMenu) {
        main->menu->showMainMenu();
    } else if (!startSong(engine, *main, step)) {
        return 2;
    }
    if (!options_.importReplay.empty()) main->playModes->importReplay(options_.importReplay);

    const auto frames = static_cast<std::uint64_t>(options_.seconds / step + 0.5);
    const double lastShot = shots.empty() ? 0.0 : shots.back().first;
    std::size_t next = 0;
    double resultSince = -1.0;
    for (std::uint64_t i = 0; i < frames; ++i) {
        // A run ends once the result has been up long enough to settle (stars, rank, the
        // unlock screen), and no picture or scripted event is still due.
        const double now = engine.time().realtimeSinceStartup();
        const bool resultShown = main->dialogs.controller->isShowGameResult();
        if (!resultShown) resultSince = -1.0;
        if (resultShown && resultSince < 0.0) resultSince = now;
        const bool scriptDone = next >= script.size();
        if (resultSince >= 0.0 && now >= resultSince + kResultSettleSeconds && now >= lastShot && scriptDone) break;
        // So does one that watched an imported replay, once it is over.
        if (!options_.importReplay.empty() && main->playModes->watchedToTheEnd() && now >= lastShot && scriptDone) break;
        const std::uint64_t frame = engine.time().frameCount() + 1;
        for (; next < script.size() && InputScript::frameOf(script[next].time, step) <= frame; ++next) {
            feed.push(script[next]);
        }
        feed.applyPending(controller);
        // A song the options or the script asked for cannot be played: nothing more to do.
        if (!feed.songActFailures().empty()) break;
        runFrame(engine, *main, step);
        for (; window && nextShot < shots.size() && engine.time().realtimeSinceStartup() + 1e-9 >= shots[nextShot].first;
             ++nextShot) {
            const auto& [at, file] = shots[nextShot];
            if (outputs.writePng("--screenshot", file, window->captureFrame()) && !options_.quiet)
                std::printf("screenshot at %.2f s: %s\n", at, file.c_str());
        }
    }
    for (; nextShot < shots.size(); ++nextShot) {
        char why[64];
        std::snprintf(why, sizeof why, "the run ended before %.2f s", shots[nextShot].first);
        outputs.fail("--screenshot", shots[nextShot].second, why);
    }
    // The last game over's score report is answered (or has failed) before the run ends.
    if (BackendManager* backend = main->onlineBackend)
        for (int i = 0; i < 8 && backend->client().inFlight() > 0; ++i) runFrame(engine, *main, step);
    GameConstants::autoplay = false;

    report_ = report.finish(controller);
    if (!options_.report.empty()) outputs.write("--report", options_.report, report_.dump(1) + "\n");
    if (!options_.record.empty()) {
        std::ostringstream out;
        out << "# recorded by tonkerel --headless --song " << options_.song << " --seed "
            << options_.seed << " --fps " << options_.fps << "\n"
            << InputScript::format(feed.recorded());
        outputs.write("--record", options_.record, out.str());
    }
    if (!options_.wav.empty()) {
        engine::AudioSystem* audio = engine.audio();
        const std::vector<std::uint8_t> wav = audio && audio->offline() ? audio->offline()->wav() : std::vector<std::uint8_t>();
        if (wav.empty()) {
            outputs.fail("--wav", options_.wav, "no sound was mixed");
        } else {
            outputs.write("--wav", options_.wav, bytesOf(wav));
        }
    }
    if (!options_.quiet) {
        const nlohmann::json& final = report_["final"];
        std::printf("%s: %s, score %d (best %d), %d stars, round %d, speed %.0f, %d boxes passed, %d revivals\n",
                    report_["song"].get<std::string>().c_str(), final["state"].get<std::string>().c_str(),
                    final["score"].get<int>(), final["best"].get<int>(), final["stars"].get<int>(),
                    final["round"].get<int>(), final["speed"].get<double>(),
                    final["boxesPassedTotal"].get<int>(), final["revivalCount"].get<int>());
    }
    for (const std::string& failure : feed.songActFailures()) std::fprintf(stderr, "tonkerel: %s\n", failure.c_str());
    for (const std::string& refusal : report.refusedLevels()) std::fprintf(stderr, "tonkerel: %s\n", refusal.c_str());
    for (const std::string& failure : outputs.failures()) std::fprintf(stderr, "tonkerel: %s\n", failure.c_str());
    if (!feed.songActFailures().empty() || !report.refusedLevels().empty()) return 2;
    return outputs.failures().empty() ? 0 : 1;
}

}  // namespace tonkerel
