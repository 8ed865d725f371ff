// The windowed frame loop: poll the window's events, run one engine frame of the real time
// that passed, draw it through the window, then sleep until the frame's deadline to hold the
// engine's target frame rate. Where the window waits for the display's refresh when it
// presents, that wait paces the frames instead. Stops when the window is asked to close or
// the caller says so. Depends on the standard clock, the engine, the window and its renderer.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

class Engine;
class Window;

class AppLoop {
public:
    using Clock = std::chrono::steady_clock;

    // A stall (a breakpoint, a dragged window) counts as at most this long, so the play does
    // not leap ahead by the whole pause.
    static constexpr float kLongestFrame = 0.1f;

    AppLoop(Engine& engine, Window& window);

    // Runs frames until the window closes or `keepGoing` returns false; returns the exit code.
    int run(const std::function<bool()>& keepGoing = {});
    std::uint64_t framesRun() const { return frames_; }
    // Frames the window presented; the others showed nothing new and were not drawn.
    std::uint64_t framesPresented() const { return presented_; }

    // When the frame that began at `start` should end. A frame the display's refresh already
    // held back (`waitedForDisplay`) ends a little early, so the next present meets the next
    // refresh instead of sleeping past it.
    static Clock::time_point deadline(Clock::time_point start, int targetFrameRate,
                                      bool waitedForDisplay);

private:
    bool presentWaitedForDisplay() const;

    Engine& engine_;
    Window& window_;
    std::uint64_t frames_ = 0;
    std::uint64_t presented_ = 0;
};

}  // namespace engine
