// The performance overlay, F3 on and off: a small panel over every screen with the frames a
// second, the frame time (and the longest of the last quarter second), the time the frame took
// to draw, the sound card's buffer and the latency it reports, the buffers it missed, and the
// tap to sound in two parts: the engine's, measured (the median over the last taps of how late
// their first sample was mixed after the tap's instant plus the chord delay), and the device's
// (the buffer plus the latency the driver reports, not measured here). Its texts change four times a second,
// so a still screen stays undrawn between; they are formatted into fixed buffers, so it costs a
// play no allocation. Depends on the engine's audio system, input, routines and UI.
#pragma once

#include <array>
#include <chrono>

#include "engine/core/component.h"
#include "engine/routine/routine.h"

namespace engine {
class GameObject;
class Scene;
class Text;
}  // namespace engine

namespace tonkerel {

class PerformanceOverlay : public engine::Component {
public:
    static constexpr int kSortOrder = 30000;
    static constexpr float kRefreshSeconds = 0.25f;
    static constexpr std::size_t kLines = 3;

    static PerformanceOverlay& build(engine::Scene& scene);

    bool shown() const { return shown_; }
    void setShown(bool shown);
    const char* line(std::size_t index) const { return texts_[index].data(); }

protected:
    void start() override;
    void update() override;
    void lateUpdate() override;

private:
    using Clock = std::chrono::steady_clock;

    engine::Routine measureDraws();
    void refresh();

    engine::GameObject* panel_ = nullptr;
    std::array<engine::Text*, kLines> lines_{};
    std::array<std::array<char, 96>, kLines> texts_{};
    bool shown_ = false;
    Clock::time_point lateAt_{};
    int frames_ = 0;
    float elapsed_ = 0.0f;
    float longest_ = 0.0f;
    double drawSeconds_ = 0.0;
    double drawSum_ = 0.0;
};

}  // namespace tonkerel
