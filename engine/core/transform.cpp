#include "engine/core/transform.h"

#include "engine/core/game_object.h"

namespace engine {
namespace {

Vec3 multiply(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

float safeDivide(float value, float by) { return by == 0.0f ? 0.0f : value / by; }

}  // namespace

Transform* Transform::parent() const {
    GameObject* parentObject = owner_->parent();
    return parentObject ? &parentObject->transform() : nullptr;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    const Vec3 scaled = multiply(local, lossyScale());
    const Vec3 origin = position();
    return {origin.x + scaled.x, origin.y + scaled.y, origin.z + scaled.z};
}

Vec3 Transform::position() const {
    const Transform* up = parent();
    return up ? up->transformPoint(localPosition_) : localPosition_;
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    const Vec3 origin = position();
    const Vec3 scale = lossyScale();
    return {safeDivide(world.x - origin.x, scale.x), safeDivide(world.y - origin.y, scale.y),
            safeDivide(world.z - origin.z, scale.z)};
}

void Transform::setPosition(const Vec3& world) {
    const Transform* up = parent();
    localPosition_ = up ? up->inverseTransformPoint(world) : world;
}

Vec3 Transform::lossyScale() const {
    const Transform* up = parent();
    return up ? multiply(up->lossyScale(), localScale_) : localScale_;
}

}  // namespace engine
