// Drawing the real play field with a full board at 1080 x 1920 through the software renderer
// (offscreen): the cost of gathering the frame (sprites and canvas) and of drawing it, and the
// heap allocations once the glyph atlas and the pools are warm. Prints its figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/frame_painter.h"
#include "app/input_feed.h"
#include "app/play_bot.h"
#include "app/play_field.h"
#include "app/shipped_levels.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "progress/game_data_manager.h"
#include "tests/support/allocation_counter.h"

int main(int argc, char** argv) {
    const int measuredFrames = argc > 1 ? std::atoi(argv[1]) : 300;
    engine::Log::setConsoleLevel(engine::LogLevel::Warning);
    char folder[] = "/tmp/tonkerel-bench-XXXXXX";
    if (!mkdtemp(folder)) return 2;
    engine::EngineOptions options;
    options.dataFolder = folder;
    engine::Engine engine(options);

    engine::WindowOptions windowOptions;
    windowOptions.width = 1080;
    windowOptions.height = 1920;
    windowOptions.highDpi = false;
    windowOptions.offscreen = true;
    windowOptions.forceSoftware = true;
    std::unique_ptr<engine::Window> window = engine::Window::create(windowOptions);
    if (!window) return 2;
    window->pollEvents(engine);

    tonkerel::ShippedLevels levels(engine.resources());
    tonkerel::PlayField field = tonkerel::PlayField::build(engine.scene());
    tonkerel::GameController& controller = *field.controller;
    controller.setSongs(&levels);
    field.hub->currentScreen = tonkerel::ScreenType::GAME_SCREEN;
    const double step = 1.0 / 60.0;
    tonkerel::InputFeed feed(engine.input(), engine.time(), step);
    auto* bot = engine.scene().createObject("PlayBot").addComponent<tonkerel::PlayBot>();
    bot->setup(&controller, &feed, true, {});
    controller.addObserver(bot);
    engine.runFrame(static_cast<float>(step));
    controller.initGame(levels.ids().front());

    engine::DrawList list;
    engine::Renderer& renderer = window->renderer();
    const engine::Color clear{0.02f, 0.03f, 0.08f, 1.0f};
    auto frame = [&](double& gatherMs, double& drawMs) {
        feed.applyPending(controller);
        engine.runFrame(static_cast<float>(step));
        const auto a = std::chrono::steady_clock::now();
        list.clear();
        tonkerel::FramePainter::paint(engine.scene(), *field.parts.camera, list);
        const auto b = std::chrono::steady_clock::now();
        renderer.draw(list, clear);
        renderer.present();
        const auto c = std::chrono::steady_clock::now();
        gatherMs += std::chrono::duration<double, std::milli>(b - a).count();
        drawMs += std::chrono::duration<double, std::milli>(c - b).count();
    };
    double gather = 0.0, draw = 0.0;
    // Into the first song pass with a full board; the glyphs of every score seen so far are warm.
    for (int i = 0; i < 60 * 12; ++i) frame(gather, draw);
    gather = draw = 0.0;
    const long before = testsupport::allocationCount();
    for (int i = 0; i < measuredFrames; ++i) frame(gather, draw);
    const long allocations = testsupport::allocationCount() - before;

    std::printf("play field at 1080x1920, %s renderer: %.2f ms per frame to draw (%.3f ms gathering, %.2f ms drawing), %zu commands\n",
                renderer.software() ? "software" : "accelerated", (gather + draw) / measuredFrames,
                gather / measuredFrames, draw / measuredFrames, list.commands().size());
    std::printf("heap allocations over %d frames: %ld\n", measuredFrames, allocations);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
