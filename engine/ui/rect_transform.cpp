#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

Vec2 multiply(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

const RectTransform* rectParentOf(const Transform& transform) {
    const Transform* parent = transform.parent();
    return parent && parent->isRectTransform() ? static_cast<const RectTransform*>(parent)
                                               : nullptr;
}

}  // namespace

RectTransform& RectTransform::ensure(GameObject& object) {
    if (RectTransform* existing = of(object)) return *existing;
    return object.replaceTransform<RectTransform>();
}

RectTransform* RectTransform::of(GameObject& object) {
    Transform& transform = object.transform();
    return transform.isRectTransform() ? static_cast<RectTransform*>(&transform) : nullptr;
}

void RectTransform::stretchToFill(float inset) {
    setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    sizeDelta = {-2.0f * inset, -2.0f * inset};
    setAnchoredPosition({0.0f, 0.0f});
}

void RectTransform::stretchAcrossTop(float height) {
    setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    pivot = {0.5f, 1.0f};
    sizeDelta = {0.0f, height};
    setAnchoredPosition({0.0f, 0.0f});
}

Vec2 RectTransform::parentSize() const {
    const RectTransform* parent = rectParentOf(*this);
    return parent ? parent->size() : Vec2{0.0f, 0.0f};
}

Vec2 RectTransform::sizeFor(Vec2 parentSize) const {
    return multiply(anchorMax - anchorMin, parentSize) + sizeDelta;
}

void RectTransform::setSize(Vec2 size) {
    sizeDelta = size - multiply(anchorMax - anchorMin, parentSize());
}

RectLayout RectTransform::layoutIn(const RectLayout& parent) const {
    const Vec2 size = sizeFor(parent.size);
    // The anchor reference point: the pivot's share of the way from anchorMin to anchorMax.
    const Vec2 anchorPoint = anchorMin + multiply(anchorMax - anchorMin, pivot);
    const Vec2 reference = multiply(anchorPoint, parent.size) + anchoredPosition();
    const Vec2 scale = multiply(parent.scale, {localScale().x, localScale().y});
    const Vec2 pivotInCanvas =
        Vec2{parent.rect.x, parent.rect.y} + multiply(reference, parent.scale);
    const Vec2 scaledSize = multiply(size, scale);
    const Vec2 min = pivotInCanvas - multiply(pivot, scaledSize);
    return {{min.x, min.y, scaledSize.x, scaledSize.y}, size, scale};
}

RectLayout RectTransform::layout() const {
    const RectTransform* parent = rectParentOf(*this);
    // A canvas's root is placed by the canvas alone, even inside another canvas's tree.
    const bool root = !parent || gameObject().getComponent<Canvas>() != nullptr;
    return layoutIn(root ? RectLayout{} : parent->layout());
}

}  // namespace engine
