#include "engine/platform/app_loop.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/platform/window.h"

namespace engine {
namespace {

// SDL_Delay may oversleep by a millisecond or two; the last stretch is spun.
constexpr double kSpinSeconds = 0.002;

double secondsBetween(std::uint64_t from, std::uint64_t to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

AppLoop::AppLoop(Engine& engine, Window& window) : engine_(engine), window_(window) {}

int AppLoop::run(const std::function<bool()>& keepGoing) {
    engine_.setDrawHook([this] { window_.drawFrame(); });
    std::uint64_t previous = 0;
    while (!window_.quitRequested() && (!keepGoing || keepGoing())) {
        const std::uint64_t start = SDL_GetPerformanceCounter();
        window_.pollEvents(engine_);
        if (window_.quitRequested()) break;
        // The first frame has no previous one to measure from: it counts as one target frame.
        const double elapsed =
            previous ? secondsBetween(previous, start) : 1.0 / engine_.targetFrameRate();
        previous = start;
        engine_.runFrame(static_cast<float>(std::min(elapsed, static_cast<double>(kLongestFrame))));
        ++frames_;
        waitForFrameEnd(start);
    }
    engine_.setDrawHook({});
    return 0;
}

void AppLoop::waitForFrameEnd(std::uint64_t frameStart) const {
    const double frame = 1.0 / engine_.targetFrameRate();
    const double left = frame - secondsBetween(frameStart, SDL_GetPerformanceCounter());
    if (left > kSpinSeconds) SDL_Delay(static_cast<Uint32>((left - kSpinSeconds) * 1000.0));
    while (secondsBetween(frameStart, SDL_GetPerformanceCounter()) < frame) {
    }
}

}  // namespace engine
