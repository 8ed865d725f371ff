// Drawing a busy play board at 1080 x 1920 with the software renderer, offscreen: the frame
// the slowest machines draw. Prints the mean milliseconds per frame (draw and present) over
// 300 frames and the heap allocations made during them. Goals: at most 4 ms, none.
//   render_bench [--frames N] [--tall] [--gpu] [--screenshot board.png]
// --tall draws the boxes at the standard tile height instead of the fast sections' half
// height, so the boxes overlap and nearly every pixel is drawn three times over; --gpu lets SDL
// pick its accelerated renderer instead, for comparison.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/window.h"
#include "engine/render/draw_list.h"
#include "tests/support/allocation_counter.h"

namespace {

using engine::Color;
using engine::DrawList;
using engine::RectF;

constexpr float kWidth = 1080.0f;
constexpr float kHeight = 1920.0f;
constexpr float kLane = kWidth / 4.0f;
constexpr float kMargin = 5.5f;  // the gap between a box and its lane's edges

Color rgb(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

struct Board {
    float rowHeight;  // a short box's height plus its gap
    int frame;
};

void lanes(DrawList& list) {
    list.setLayer(-100);
    for (int lane = 0; lane < 4; ++lane) {
        list.gradient({lane * kLane, 0.0f, kLane, kHeight}, rgb(18, 24, 52), rgb(6, 8, 20));
    }
    list.setLayer(-90);
    for (int lane = 1; lane < 4; ++lane) {
        list.rect({lane * kLane - 2.0f, 0.0f, 4.0f, kHeight}, rgb(255, 255, 255, 0.07f));
    }
    list.rect({0.0f, 1728.0f, kWidth, 8.0f}, rgb(90, 241, 255, 0.35f));
}

// Two short boxes a row, the rows scrolling down a little every frame.
void shortBoxes(DrawList& list, const Board& board) {
    list.setLayer(0);
    const float scroll = static_cast<float>(board.frame % 40) * 3.0f;
    for (int i = 0; i < 16; ++i) {
        const int row = i / 2;
        const int lane = (i % 2 == 0) ? (row % 2) : 2 + (row % 2);
        const RectF box{lane * kLane + kMargin, row * board.rowHeight - 120.0f + scroll,
                        kLane - 2 * kMargin, board.rowHeight - 2 * kMargin};
        list.gradient(box, rgb(40, 44, 58), rgb(14, 15, 22), 19.0f);
        list.setLayer(0, 3);
        list.circle({box.x + box.w * 0.5f, box.y + box.h * 0.5f}, 28.0f, rgb(190, 240, 255));
        list.circle({box.x + box.w * 0.5f, box.y + box.h * 0.25f}, 14.0f, rgb(190, 240, 255));
        list.setLayer(0);
    }
}

// Long boxes with their stripe; the two that are held have a filling hold bar and a head.
void longBoxes(DrawList& list, const Board& board) {
    for (int i = 0; i < 6; ++i) {
        const int lane = (i % 2 == 0) ? 1 - (i / 2) % 2 : 3 - (i / 2) % 2;
        const float height = board.rowHeight * 3.0f - 2 * kMargin;
        const RectF box{lane * kLane + kMargin, i * board.rowHeight * 1.3f - 200.0f,
                        kLane - 2 * kMargin, height};
        list.setLayer(0, 0);
        list.gradient(box, rgb(30, 34, 48), rgb(12, 13, 20), 23.0f);
        list.setLayer(0, 1);
        list.gradient({box.x + box.w * 0.5f - 23.0f, box.y + 12.0f, 46.0f, box.h - 24.0f},
                      rgb(60, 70, 96, 0.8f), rgb(40, 46, 64, 0.8f), 10.0f);
        if (i >= 2) continue;
        const float held = box.h * (0.3f + 0.01f * static_cast<float>(board.frame % 40));
        list.setLayer(0, 2);
        list.gradient({box.x + 10.0f, box.y + box.h - held, box.w - 20.0f, held}, rgb(90, 241, 255),
                      rgb(50, 133, 140, 0.9f), 19.0f);
        list.setLayer(0, 4);
        list.circle({box.x + box.w * 0.5f, box.y + box.h - held}, 60.0f, rgb(235, 252, 255));
    }
}

void overlay(DrawList& list, const Board& board) {
    list.setLayer(20);
    for (int i = 0; i < 10; ++i) {
        const float grow = static_cast<float>((board.frame + i * 7) % 30);
        list.circle(
            {kLane * (0.5f + static_cast<float>(i % 4)), 1500.0f - 90.0f * static_cast<float>(i)},
            50.0f + grow, rgb(90, 241, 255, 0.35f));
    }
    list.setLayer(30);
    for (int i = 0; i < 3; ++i) {
        const Color mark = i < board.frame % 4 ? rgb(255, 214, 102) : rgb(255, 255, 255, 0.3f);
        list.circle({340.0f + 200.0f * static_cast<float>(i), 60.0f}, 22.0f, mark);
        list.outline({315.0f + 200.0f * static_cast<float>(i), 35.0f, 50.0f, 50.0f},
                     rgb(255, 255, 255), 3.0f, 25.0f);
    }
    char score[16];
    std::snprintf(score, sizeof score, "%06d", 120000 + board.frame * 37);
    list.text(score, {0.0f, 110.0f, kWidth, 160.0f}, 120.0f, rgb(255, 255, 255));
    list.text("Hold the long tiles!", {0.0f, 1780.0f, kWidth, 80.0f}, 56.0f,
              rgb(255, 255, 255, 0.9f));
}

void fillBoard(DrawList& list, const Board& board) {
    lanes(list);
    shortBoxes(list, board);
    longBoxes(list, board);
    overlay(list, board);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    bool tall = false;
    bool gpu = false;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
        if (std::strcmp(argv[i], "--tall") == 0) tall = true;
        if (std::strcmp(argv[i], "--gpu") == 0) gpu = true;
    }
    engine::Log::setConsoleLevel(engine::LogLevel::Warning);
    engine::WindowOptions options;
    options.width = static_cast<int>(kWidth);
    options.height = static_cast<int>(kHeight);
    options.offscreen = true;
    options.forceSoftware = !gpu;
    std::unique_ptr<engine::Window> window = engine::Window::create(options);
    if (!window) {
        std::fprintf(stderr, "render_bench: no offscreen window\n");
        return 1;
    }
    engine::Renderer& renderer = window->renderer();
    DrawList list;
    const Color clear = rgb(0, 0, 0);
    Board board{tall ? 518.0f : 240.0f, 0};
    auto frame = [&] {
        list.clear();
        fillBoard(list, board);
        renderer.draw(list, clear);
        renderer.present();
        ++board.frame;
    };
    // Warm: every glyph of the score in the atlas, every scratch list at its size.
    for (int i = 0; i < 60; ++i)
        frame();

    const long allocationsBefore = testsupport::allocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    const auto end = std::chrono::steady_clock::now();
    const long allocations = testsupport::allocationCount() - allocationsBefore;

    if (!screenshot.empty()) {
        list.clear();
        fillBoard(list, board);
        renderer.draw(list, clear);
        renderer.screenshot(screenshot);
    }
    const double ms = std::chrono::duration<double, std::milli>(end - start).count() / frames;
    std::printf("render_bench: %s board, %zu commands, %d frames at %.0f x %.0f (%s, offscreen)\n",
                tall ? "tall" : "fast", list.commands().size(), frames, kWidth, kHeight,
                renderer.software() ? "software" : "accelerated");
    std::printf("render_bench: %.3f ms per frame (goal 4 ms), %ld allocations (goal 0)\n", ms,
                allocations);
    return 0;
}
