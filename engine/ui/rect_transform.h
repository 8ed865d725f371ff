// The rectangle placement of a UI object: anchors within the parent's rectangle, a pivot, the
// anchored position and the size delta, laid out in canvas units with y up.
//   size          = (anchorMax - anchorMin) * parentSize + sizeDelta
//   pivot point   = parent min + lerp(anchorMin, anchorMax, pivot) * parentSize
//                   + anchoredPosition
//   rect min      = pivot point - pivot * size
// The local scale scales the rectangle (and everything under it) about its pivot. An object
// whose parent has no rectangle, or that carries a canvas, is a root: its parent rectangle is a
// point at the canvas origin, which is how the canvas places itself. The z of the local position is
// a depth the layout ignores. Depends on engine/core (transform, game object) and the draw list's
// RectF.
#pragma once

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/draw_list.h"

namespace engine {

// Where a laid-out rectangle landed: its rectangle in canvas units (scale applied), its own
// size before any scale, and how many canvas units one of its own units is.
struct RectLayout {
    RectF rect;
    Vec2 size{0.0f, 0.0f};
    Vec2 scale{1.0f, 1.0f};
};

class RectTransform : public Transform {
public:
    using Transform::Transform;

    bool isRectTransform() const override { return true; }

    // The object's rectangle transform, made in place of a plain transform when it has none.
    static RectTransform& ensure(GameObject& object);
    // Null when the object has a plain transform.
    static RectTransform* of(GameObject& object);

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

    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent, less `inset` on every side.
    void stretchToFill(float inset = 0.0f);
    // Fills the parent's width at its top edge, `height` tall, hanging from the top.
    void stretchAcrossTop(float height);

    // The parent's size in its own units; zero for a root.
    Vec2 parentSize() const;
    // The size in own units, before the local scale.
    Vec2 size() const { return sizeFor(parentSize()); }
    // Sets the size delta so that the size comes out as `size` under the current anchors.
    void setSize(Vec2 size);

    // This rectangle laid out inside a parent's layout.
    RectLayout layoutIn(const RectLayout& parent) const;
    // Walks up to the root; for repeated use in one walk, pass layouts down with layoutIn.
    RectLayout layout() const;
    RectF rectInCanvas() const { return layout().rect; }

private:
    Vec2 sizeFor(Vec2 parentSize) const;
};

}  // namespace engine
