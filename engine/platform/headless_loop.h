// The app loop without a window: frames at a fixed step, as fast as the machine runs them.
// Tests, tools and the headless game use it, so a run repeats exactly for a seed.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Engine;

class HeadlessLoop {
public:
    HeadlessLoop(Engine& engine, double framesPerSecond = 60.0);

    double step() const { return step_; }
    // Runs `frames` frames; stops early (returning false) once `stop` returns true.
    bool runFrames(std::uint64_t frames, const std::function<bool()>& stop = {});
    bool runSeconds(double seconds, const std::function<bool()>& stop = {});
    // Runs until `done` holds or `maxSeconds` of game time pass; true when done held.
    bool runUntil(const std::function<bool()>& done, double maxSeconds);

private:
    Engine& engine_;
    double step_;
};

}  // namespace engine
