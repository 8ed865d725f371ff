#pragma once

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger as the game sees it in a frame. Positions are screen pixels with the origin at
// the bottom left; the timestamp is the event's own time in seconds of real time.
struct Touch {
    int fingerId = 0;
    Vec2 position{};
    Vec2 deltaPosition{};
    TouchPhase phase = TouchPhase::Began;
    double timestamp = 0.0;
};

const char* touchPhaseName(TouchPhase phase);

}  // namespace engine
