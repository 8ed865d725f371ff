#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"

namespace engine {

Vec2 Camera::screenSize() const { return engine().input().screenSize; }

float Camera::aspect() const {
    const Vec2 size = screenSize();
    return size.y > 0.0f ? size.x / size.y : 1.0f;
}

Vec3 Camera::screenToWorldPoint(Vec2 screen) const {
    const Vec2 size = screenSize();
    const Vec3 eye = transform().position();
    const float halfHeight = orthographicSize_;
    const float halfWidth = halfHeight * aspect();
    const float nx = size.x > 0.0f ? screen.x / size.x : 0.5f;
    const float ny = size.y > 0.0f ? screen.y / size.y : 0.5f;
    return {eye.x + (nx * 2.0f - 1.0f) * halfWidth, eye.y + (ny * 2.0f - 1.0f) * halfHeight, eye.z};
}

Vec2 Camera::worldToScreenPoint(Vec3 world) const {
    const Vec2 size = screenSize();
    const Vec3 eye = transform().position();
    const float halfHeight = orthographicSize_;
    const float halfWidth = halfHeight * aspect();
    const float nx = halfWidth > 0.0f ? (world.x - eye.x) / halfWidth : 0.0f;
    const float ny = halfHeight > 0.0f ? (world.y - eye.y) / halfHeight : 0.0f;
    return {(nx + 1.0f) * 0.5f * size.x, (ny + 1.0f) * 0.5f * size.y};
}

}  // namespace engine
