// The rectangle placement of a UI object: anchors within the parent's rectangle, a pivot, the
// anchored position and the size delta. Layout over these lands with the UI toolkit.
#pragma once

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

class RectTransform : public Transform {
public:
    using Transform::Transform;

    bool isRectTransform() const override { return true; }

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};

    Vec3 anchoredPosition3D() const { return localPosition(); }
    void setAnchoredPosition3D(const Vec3& position) { setLocalPosition(position); }
    Vec2 anchoredPosition() const { return {localPosition().x, localPosition().y}; }
    void setAnchoredPosition(const Vec2& position) {
        setLocalPosition({position.x, position.y, localPosition().z});
    }
    bool stretchesOverParent() const {
        return anchorMin.x == 0.0f && anchorMin.y == 0.0f && anchorMax.x == 1.0f &&
               anchorMax.y == 1.0f;
    }
};

}  // namespace engine
