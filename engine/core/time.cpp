#include "engine/core/time.h"

namespace engine {

void Time::beginFrame(float unscaledSeconds) {
    if (unscaledSeconds < 0.0f) unscaledSeconds = 0.0f;
    unscaledDeltaTime_ = unscaledSeconds;
    deltaTime_ = unscaledSeconds * timeScale_;
    time_ += deltaTime_;
    realtime_ += unscaledSeconds;
    ++frameCount_;
}

}  // namespace engine
