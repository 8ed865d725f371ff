// Frame clock: scaled and unscaled frame time, the global time scale, real time since start,
// time since the level was loaded and the frame count. Advanced once a frame by the app loop.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    // Scaled game time since start.
    double time() const { return time_; }
    double realtimeSinceStartup() const { return realtime_; }
    double timeSinceLevelLoad() const { return time_ - levelLoadedAt_; }
    std::uint64_t frameCount() const { return frameCount_; }

    void markLevelLoaded() { levelLoadedAt_ = time_; }
    // Starts a frame that lasted `unscaledSeconds` of real time.
    void beginFrame(float unscaledSeconds);

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float timeScale_ = 1.0f;
    double time_ = 0.0;
    double realtime_ = 0.0;
    double levelLoadedAt_ = 0.0;
    std::uint64_t frameCount_ = 0;
};

}  // namespace engine
