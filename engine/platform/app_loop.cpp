#include "engine/platform/app_loop.h"

#include <algorithm>
#include <thread>

#include "engine/core/engine.h"
#include "engine/input/event_clock.h"
#include "engine/platform/window.h"

namespace engine {
namespace {

// What a present held back by the display may leave of the frame: enough for the loop's own
// oversleep, small against a refresh.
constexpr std::chrono::microseconds kDisplaySlack{2000};

double secondsBetween(AppLoop::Clock::time_point from, AppLoop::Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

AppLoop::AppLoop(Engine& engine, Window& window) : engine_(engine), window_(window) {}

AppLoop::Clock::time_point AppLoop::deadline(Clock::time_point start, int targetFrameRate,
                                             bool waitedForDisplay) {
    const auto frame = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(targetFrameRate, 1)));
    return start + frame - (waitedForDisplay ? std::min<Clock::duration>(kDisplaySlack, frame / 4)
                                             : Clock::duration::zero());
}

int AppLoop::run(const std::function<bool()>& keepGoing) {
    engine_.setDrawHook([this] { window_.drawFrame(); });
    Clock::time_point previous{};
    bool first = true;
    while (!window_.quitRequested() && (!keepGoing || keepGoing())) {
        const Clock::time_point start = Clock::now();
        window_.pollEvents(engine_);
        // Every event handed over was stamped before this instant: the frame answers them as of
        // it. (Scripted input, as in headless runs, has no such instant.)
        engine_.input().setPollInstant(EventClock::now());
        if (window_.quitRequested()) break;
        // The first frame has no previous one to measure from: it counts as one target frame.
        const double elapsed =
            first ? 1.0 / engine_.targetFrameRate() : secondsBetween(previous, start);
        first = false;
        previous = start;
        const std::uint64_t presentsBefore = window_.renderer().presentCount();
        engine_.runFrame(static_cast<float>(std::min(elapsed, static_cast<double>(kLongestFrame))));
        ++frames_;
        const bool presented = window_.renderer().presentCount() != presentsBefore;
        if (presented) ++presented_;
        // Sleeping, not spinning: the scheduler's wake-up is well inside a frame, and a frame
        // that starts a fraction of a millisecond late is measured as it is. A tap ends the
        // sleep, so it is answered now rather than at the deadline.
        window_.waitForInput(
            engine_, deadline(start, engine_.targetFrameRate(), presented && presentWaitedForDisplay()));
    }
    engine_.setDrawHook({});
    return 0;
}

// A present counts as the display's wait only where the renderer asks for one and the present
// really took a good part of a frame (a virtual display may accept vsync and not wait at all).
bool AppLoop::presentWaitedForDisplay() const {
    const Renderer& renderer = window_.renderer();
    return renderer.vsync() && renderer.lastPresentSeconds() > 0.25 / engine_.targetFrameRate();
}

}  // namespace engine
