// What the game costs in its window, through the real frame loop: the share of one core the
// whole process uses (the sound thread included) on the idle main menu and in an autoplayed
// play, and how many of the frames were drawn. Needs a display (Xvfb will do):
//   DISPLAY=:1 window_cost_bench [--play] [--gpu] [--size 540x960] [--seconds 10]
// The game runs two seconds before the measured ones (the play: from the press of start), so
// the loading screen and the menu's opening are left out. Goals with the software renderer at
// 540 x 960: the menu at most 5 % of a core, a play at most 40 %.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "app/frame_painter.h"
#include "app/input_feed.h"
#include "app/main_scene.h"
#include "app/play_bot.h"
#include "app/play_glyph_warmup.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/app_loop.h"
#include "engine/platform/window.h"
#include "engine/render/texture_library.h"
#include "gameplay/game_constants.h"
#include "gameplay/game_controller.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Options {
    bool play = false;
    bool gpu = false;
    int width = 540;
    int height = 960;
    double seconds = 10.0;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--play") == 0) options.play = true;
        if (std::strcmp(argv[i], "--gpu") == 0) options.gpu = true;
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) options.seconds = std::atof(argv[++i]);
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &options.width, &options.height);
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    engine::Log::setConsoleLevel(engine::LogLevel::Warning);
    char folder[] = "/tmp/tonkerel-window-cost-XXXXXX";
    if (!mkdtemp(folder)) return 2;
    int code = 0;
    {
        engine::EngineOptions engineOptions;
        engineOptions.dataFolder = folder;
        engineOptions.audio = engine::AudioMode::Realtime;
        std::optional<tonkerel::MainScene> main;
        engine::Engine engine(engineOptions);
        engine::WindowOptions windowOptions;
        windowOptions.width = options.width;
        windowOptions.height = options.height;
        windowOptions.forceSoftware = !options.gpu;
        std::unique_ptr<engine::Window> window = engine::Window::create(windowOptions);
        if (!window) {
            std::fprintf(stderr, "window_cost_bench: no window (is DISPLAY set?)\n");
            return 2;
        }
        window->setClearColor({0.02f, 0.03f, 0.08f, 1.0f});
        tonkerel::GameConstants::autoplay = options.play;
        main.emplace(engine, tonkerel::MainSceneOptions{});
        main->useTextMetrics(&window->textMetrics());
        window->renderer().setTextureLibrary(&engine.textures());
        engine::Scene* scene = &engine.scene();
        engine::Camera* camera = main->field.parts.camera;
        window->setFrameDrawer(
            [scene, camera](engine::DrawList& list) { tonkerel::FramePainter::paint(*scene, *camera, list); });
        auto* warmup = scene->createObject("PlayGlyphWarmup").addComponent<tonkerel::PlayGlyphWarmup>();
        warmup->setup(&window->renderer().glyphs(), &main->field);

        tonkerel::GameController& controller = *main->field.controller;
        tonkerel::InputFeed feed(engine.input(), engine.time(), 1.0 / 60.0);
        auto* bot = scene->createObject("PlayBot").addComponent<tonkerel::PlayBot>();
        bot->setup(&controller, &feed, false, {});
        bot->setEnabled(options.play);
        controller.addObserver(bot);

        window->pollEvents(engine);
        engine.runFrame(0.0f);
        if (options.play) {
            main->menu->loadNewGame(main->firstSongId());
        } else {
            main->menu->showMainMenu();
        }
        engine::AppLoop loop(engine, *window);
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        std::optional<Clock::time_point> measuredFrom;
        double cpuFrom = 0.0;
        std::uint64_t framesFrom = 0, presentedFrom = 0;
        double elapsed = 0.0, cpu = 0.0;
        loop.run([&] {
            feed.applyPending(controller);
            const Clock::time_point now = Clock::now();
            if (!measuredFrom && now - start >= std::chrono::seconds(2)) {
                measuredFrom = now;
                cpuFrom = cpuSeconds();
                framesFrom = loop.framesRun();
                presentedFrom = loop.framesPresented();
            }
            if (!measuredFrom) return true;
            elapsed = std::chrono::duration<double>(now - *measuredFrom).count();
            cpu = cpuSeconds() - cpuFrom;
            return elapsed < options.seconds;
        });
        const bool playing = controller.state == tonkerel::GameState::PLAYING;
        std::printf("window_cost_bench: %s at %dx%d, %s renderer%s: %.1f %% of a core over %.1f s; "
                    "%llu frames, %llu drawn\n",
                    options.play ? "autoplayed play" : "idle main menu", options.width, options.height,
                    window->renderer().software() ? "software" : "accelerated",
                    window->renderer().vsync() ? " (vsync)" : "", 100.0 * cpu / elapsed, elapsed,
                    static_cast<unsigned long long>(loop.framesRun() - framesFrom),
                    static_cast<unsigned long long>(loop.framesPresented() - presentedFrom));
        if (options.play && !playing) {
            std::fprintf(stderr, "window_cost_bench: the play was not running at the end\n");
            code = 1;
        }
        tonkerel::GameConstants::autoplay = false;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return code;
}
