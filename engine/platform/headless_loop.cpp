#include "engine/platform/headless_loop.h"

#include <cmath>

#include "engine/core/engine.h"

namespace engine {

HeadlessLoop::HeadlessLoop(Engine& engine, double framesPerSecond)
    : engine_(engine), step_(framesPerSecond > 0.0 ? 1.0 / framesPerSecond : 1.0 / 60.0) {}

bool HeadlessLoop::runFrames(std::uint64_t frames, const std::function<bool()>& stop) {
    for (std::uint64_t i = 0; i < frames; ++i) {
        if (stop && stop()) return false;
        engine_.runFrame(static_cast<float>(step_));
    }
    return true;
}

bool HeadlessLoop::runSeconds(double seconds, const std::function<bool()>& stop) {
    const auto frames = static_cast<std::uint64_t>(std::ceil(seconds / step_ - 1e-9));
    return runFrames(frames, stop);
}

bool HeadlessLoop::runUntil(const std::function<bool()>& done, double maxSeconds) {
    runSeconds(maxSeconds, done);
    return done();
}

}  // namespace engine
