// Marks a UI object whose rectangle cuts off everything under it, for drawing and for the
// pointer alike (a scroll view's viewport). Only its presence matters; the canvas reads it.
// Depends on engine/core.
#pragma once

#include "engine/core/component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
