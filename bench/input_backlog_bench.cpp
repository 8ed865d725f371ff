// What a frame of input costs while a script feeds one finger faster than frames can take its
// events (a tap a frame and a half; a press and its release cannot land in one frame), so
// events wait for later frames. The cost of a frame should not grow with how many wait: the
// frames a second ("items_per_second") stay the same for 1,000, 10,000 and 100,000 lines. A second
// press of a finger still down (its release lost) must not hold up the finger's later events
// either.
#include <benchmark/benchmark.h>

#include "engine/input/input.h"

namespace {

void feedOneFingerFasterThanFrames(benchmark::State& state, bool pressedTwice) {
    const auto lines = static_cast<int>(state.range(0));
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine::Input input;
        if (pressedTwice) input.pressTouch(0, {100.0f, 100.0f}, 0.0);
        int pushed = 0;
        // Three events a frame for as long as the script lasts, then frames until all have landed.
        for (int frame = 0; pushed < lines || input.touchCount() > 0; ++frame, ++frames) {
            for (int i = 0; i < 3 && pushed < lines; ++i, ++pushed) {
                const engine::Vec2 at{100.0f + static_cast<float>(pushed % 50), 100.0f};
                if (pushed % 2 == 0) {
                    input.pressTouch(0, at, frame / 60.0);
                } else {
                    input.releaseTouch(0, at, frame / 60.0);
                }
            }
            input.beginFrame();
            benchmark::DoNotOptimize(input.touchCount());
            if (frame > 10 * lines) break;  // a finger that never ends would be a fault
        }
    }
    // Shown as frames a second: the same for every length when a frame's cost does not grow.
    state.SetItemsProcessed(frames);
}

void BM_ScriptLinesFasterThanFrames(benchmark::State& state) {
    feedOneFingerFasterThanFrames(state, false);
}
void BM_ScriptLinesAfterASecondPress(benchmark::State& state) {
    feedOneFingerFasterThanFrames(state, true);
}

BENCHMARK(BM_ScriptLinesFasterThanFrames)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptLinesAfterASecondPress)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
