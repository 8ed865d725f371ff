// The windowed frame loop: poll the window's events, run one engine frame of the real time
// that passed, draw it through the window, then wait out the rest of the frame to hold the
// engine's target frame rate. Stops when the window is asked to close or the caller says so.
// Depends on SDL2 (its high-resolution clock), the engine and the window.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Engine;
class Window;

class AppLoop {
public:
    // A stall (a breakpoint, a dragged window) counts as at most this long, so the play does
    // not leap ahead by the whole pause.
    static constexpr float kLongestFrame = 0.1f;

    AppLoop(Engine& engine, Window& window);

    // Runs frames until the window closes or `keepGoing` returns false; returns the exit code.
    int run(const std::function<bool()>& keepGoing = {});
    std::uint64_t framesRun() const { return frames_; }

private:
    void waitForFrameEnd(std::uint64_t frameStart) const;

    Engine& engine_;
    Window& window_;
    std::uint64_t frames_ = 0;
};

}  // namespace engine
