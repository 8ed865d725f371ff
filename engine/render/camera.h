// An orthographic camera: what part of the world the screen shows, and the way back from a
// screen point to the world.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera : public Component {
public:
    // Half the visible height in world units.
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size) { orthographicSize_ = size; }

    // Width over height of the screen the camera draws to.
    float aspect() const;
    Vec2 screenSize() const;
    // Screen pixels (origin bottom left) to world units at the camera's depth.
    Vec3 screenToWorldPoint(Vec2 screen) const;
    Vec2 worldToScreenPoint(Vec3 world) const;

private:
    float orthographicSize_ = 5.0f;
};

}  // namespace engine
