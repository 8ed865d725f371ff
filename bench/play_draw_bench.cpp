// Drawing the real play field with a full board at 1080 x 1920 through the software renderer
// (offscreen): the cost of gathering the frame (sprites and canvas) and of drawing it, and the
// heap allocations, once warm and over the whole play from its start (the play's glyphs are
// warmed as it loads). Prints its figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/frame_painter.h"
#include "app/play_glyph_warmup.h"
#include "bench/bot_play.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "tests/support/allocation_counter.h"

int main(int argc, char** argv) {
    const int measuredFrames = argc > 1 ? std::atoi(argv[1]) : 300;
    bench::BotPlay play;
    engine::WindowOptions windowOptions;
    windowOptions.width = 1080;
    windowOptions.height = 1920;
    windowOptions.highDpi = false;
    windowOptions.offscreen = true;
    windowOptions.forceSoftware = true;
    std::unique_ptr<engine::Window> window = engine::Window::create(windowOptions);
    if (!window) return 2;
    window->pollEvents(play.engine());
    auto* warmup =
        play.engine().scene().createObject("PlayGlyphWarmup").addComponent<tonkerel::PlayGlyphWarmup>();
    warmup->setup(&window->renderer().glyphs(), &play.field);
    const auto warmStart = std::chrono::steady_clock::now();
    warmup->warm();
    const double warmMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - warmStart).count();
    play.start();
    warmup->warm();  // the game screen's load, with its pools: the bot presses start at once

    engine::DrawList list;
    engine::Renderer& renderer = window->renderer();
    const engine::Color clear{0.02f, 0.03f, 0.08f, 1.0f};
    double gatherMs = 0.0, drawMs = 0.0;
    long drawAllocations = 0;
    auto frame = [&] {
        play.frame();
        const auto a = std::chrono::steady_clock::now();
        list.clear();
        tonkerel::FramePainter::paint(play.engine().scene(), *play.field.parts.camera, list);
        const auto b = std::chrono::steady_clock::now();
        const long drawBefore = testsupport::allocationCount();
        renderer.draw(list, clear);
        renderer.present();
        drawAllocations += testsupport::allocationCount() - drawBefore;
        const auto c = std::chrono::steady_clock::now();
        gatherMs += std::chrono::duration<double, std::milli>(b - a).count();
        drawMs += std::chrono::duration<double, std::milli>(c - b).count();
    };
    // The play's first frames grow the draw's scratch lists; its glyphs were warmed at load.
    for (int i = 0; i < 3; ++i) frame();
    const std::size_t glyphsAtStart = renderer.glyphs().glyphCount();
    const long playBefore = testsupport::allocationCount();
    drawAllocations = 0;
    // Into the first song pass with a full board.
    for (int i = 0; i < 60 * 12; ++i) frame();
    gatherMs = drawMs = 0.0;
    const long before = testsupport::allocationCount();
    for (int i = 0; i < measuredFrames; ++i) frame();
    const long allocations = testsupport::allocationCount() - before;
    const long playAllocations = testsupport::allocationCount() - playBefore;

    std::printf("play field at 1080x1920, %s renderer: %.2f ms per frame (%.3f ms gathering, %.2f ms drawing), %zu commands\n",
                renderer.software() ? "software" : "accelerated", (gatherMs + drawMs) / measuredFrames,
                gatherMs / measuredFrames, drawMs / measuredFrames, list.commands().size());
    std::printf("warming the play's glyphs at load: %.1f ms\n", warmMs);
    std::printf("heap allocations over %d frames: %ld; over the whole play from its third frame: %ld, "
                "%ld of them drawing; glyphs made: %zu\n",
                measuredFrames, allocations, playAllocations, drawAllocations,
                renderer.glyphs().glyphCount() - glyphsAtStart);
    return 0;
}
