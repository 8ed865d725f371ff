// Placement of a scene object: local position and scale relative to its parent, and the world
// values derived from the parent chain. UI objects use a RectTransform, which extends this.
#pragma once

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& position) { localPosition_ = position; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& scale) { localScale_ = scale; }

    Vec3 position() const;
    void setPosition(const Vec3& world);
    Vec3 lossyScale() const;

    // Local position that puts a point at `world` under this transform.
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformPoint(const Vec3& local) const;

    // Set when a derived transform adds layout data (rectangles for UI).
    virtual bool isRectTransform() const { return false; }

private:
    GameObject* owner_;
    Vec3 localPosition_{0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
};

}  // namespace engine
