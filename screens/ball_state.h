// How a ball's item in the shop shows: behind its lock (with its price when it has one),
// bought but not in use, or the ball in use. Depends on nothing.
#pragma once

#include <cstdint>

namespace tonkerel {

enum class BallState : std::uint8_t { LOCKED = 0, UNSELECTED = 1, SELECTED = 2 };

}  // namespace tonkerel
