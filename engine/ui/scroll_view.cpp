#include "engine/ui/scroll_view.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace engine {
namespace {

constexpr float kEdgeTolerance = 0.001f;
// Below this speed (units per second) gliding stops.
constexpr float kRestSpeed = 1.0f;

float& axis(Vec2& v, int index) {
    return index == 0 ? v.x : v.y;
}
float axis(const Vec2& v, int index) {
    return index == 0 ? v.x : v.y;
}

// Past an edge the content follows the finger less and less, never more than the view's size.
float rubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    const float give = 1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f);
    return give * viewSize * (overStretching < 0.0f ? -1.0f : 1.0f);
}

// A critically damped spring towards `target`, keeping its speed in `velocity`.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

}  // namespace

void ScrollView::setContent(RectTransform* content) {
    content_ = content ? &content->gameObject() : nullptr;
    warnedLayout_ = false;
    previousPosition_ = notifiedPosition_ = contentPosition();
}

void ScrollView::setViewport(RectTransform* viewport) {
    viewport_ = viewport ? &viewport->gameObject() : nullptr;
    warnedLayout_ = false;
}

RectTransform* ScrollView::content() const {
    return content_ ? RectTransform::of(*content_) : nullptr;
}

RectTransform* ScrollView::viewport() const {
    return viewport_ ? RectTransform::of(*viewport_) : RectTransform::of(gameObject());
}

bool ScrollView::contentIsChildOfViewport() const {
    const RectTransform* view = viewport();
    const RectTransform* box = content();
    if (!view || !box) return false;
    if (box->gameObject().parent() == &view->gameObject()) return true;
    if (!warnedLayout_) {
        warnedLayout_ = true;
        Log::warning("Scroll view '" + gameObject().name() +
                     "': the content must be a direct child of the viewport; it does not scroll");
    }
    return false;
}

Vec2 ScrollView::viewSize() const {
    const RectTransform* view = viewport();
    return view ? view->size() : Vec2{0.0f, 0.0f};
}

ScrollView::Bounds ScrollView::contentBounds() const {
    const Vec2 view = viewSize();
    const RectLayout inView = content()->layoutIn({{0.0f, 0.0f, view.x, view.y}, view, {1, 1}});
    Bounds bounds{{inView.rect.x, inView.rect.y},
                  {inView.rect.x + inView.rect.w, inView.rect.y + inView.rect.h}};
    // Content smaller than the view counts as view-sized, placed by its pivot, so it rests
    // where its pivot says instead of being pushed against one edge.
    for (int i = 0; i < 2; ++i) {
        const float excess = axis(view, i) - (axis(bounds.max, i) - axis(bounds.min, i));
        if (excess <= 0.0f) continue;
        axis(bounds.min, i) -= excess * axis(content()->pivot, i);
        axis(bounds.max, i) = axis(bounds.min, i) + axis(view, i);
    }
    return bounds;
}

Vec2 ScrollView::offsetToInside(Vec2 delta) const {
    Vec2 offset{0.0f, 0.0f};
    if (movement == ScrollMovement::Unrestricted) return offset;
    const Bounds bounds = contentBounds();
    const Vec2 view = viewSize();
    for (int i = 0; i < 2; ++i) {
        if (!(i == 0 ? horizontal : vertical)) continue;
        const float gapAtMin = -(axis(bounds.min, i) + axis(delta, i));
        const float gapAtMax = axis(view, i) - (axis(bounds.max, i) + axis(delta, i));
        if (gapAtMin < -kEdgeTolerance) {
            axis(offset, i) = gapAtMin;
        } else if (gapAtMax > kEdgeTolerance) {
            axis(offset, i) = gapAtMax;
        }
    }
    return offset;
}

Vec2 ScrollView::contentPosition() const {
    const RectTransform* box = content();
    return box ? box->anchoredPosition() : Vec2{0.0f, 0.0f};
}

void ScrollView::setContentPosition(Vec2 anchoredPosition) {
    RectTransform* box = content();
    if (!box) return;
    box->setAnchoredPosition(anchoredPosition);
    notifyIfMoved();
}

Vec2 ScrollView::normalizedPosition() const {
    Vec2 position{0.0f, 0.0f};
    if (!contentIsChildOfViewport()) return position;
    const Bounds bounds = contentBounds();
    const Vec2 view = viewSize();
    for (int i = 0; i < 2; ++i) {
        const float hidden = axis(bounds.max, i) - axis(bounds.min, i) - axis(view, i);
        // Content that fits is at its start: the top for vertical, the left for horizontal.
        axis(position, i) =
            hidden <= kEdgeTolerance ? (i == 1 ? 1.0f : 0.0f) : -axis(bounds.min, i) / hidden;
    }
    return position;
}

void ScrollView::setNormalizedPosition(Vec2 position) {
    if (!contentIsChildOfViewport()) return;
    const Bounds bounds = contentBounds();
    const Vec2 view = viewSize();
    Vec2 anchored = contentPosition();
    for (int i = 0; i < 2; ++i) {
        const float hidden = axis(bounds.max, i) - axis(bounds.min, i) - axis(view, i);
        const float value = axis(position, i);
        if (hidden <= 0.0f || !std::isfinite(value)) continue;
        // With the value, the content's low edge sits this far below the view's.
        const float wantedMin = -value * hidden;
        axis(anchored, i) += wantedMin - axis(bounds.min, i);
    }
    stopMovement();
    setContentPosition(anchored);
}

void ScrollView::setVerticalNormalizedPosition(float position) {
    setNormalizedPosition({horizontalNormalizedPosition(), position});
}

void ScrollView::setHorizontalNormalizedPosition(float position) {
    setNormalizedPosition({position, verticalNormalizedPosition()});
}

void ScrollView::setVerticalSlider(Slider* slider) {
    slider_ = slider;
    if (!slider) return;
    slider->onValueChanged.addListener(
        [self = Handle<ScrollView>(this), link = Handle<Slider>(slider)](float) {
            if (!self || !link || self->updatingSlider_ || self->slider_.get() != link.get()) {
                return;
            }
            self->setVerticalNormalizedPosition(link->normalizedValue());
        });
    updatingSlider_ = true;
    slider->setNormalizedValue(verticalNormalizedPosition(), false);
    updatingSlider_ = false;
}

void ScrollView::notifyIfMoved() {
    const Vec2 position = contentPosition();
    if (position == notifiedPosition_) return;
    notifiedPosition_ = position;
    const Vec2 normalized = normalizedPosition();
    if (Slider* slider = slider_.get()) {
        updatingSlider_ = true;
        slider->setNormalizedValue(normalized.y, false);
        updatingSlider_ = false;
    }
    onValueChanged.invoke(normalized);
}

Vec2 ScrollView::pointerInView(const PointerEvent& event) const {
    const RectLayout view = viewport()->layout();
    const Vec2 local = event.position - Vec2{view.rect.x, view.rect.y};
    return {view.scale.x != 0.0f ? local.x / view.scale.x : 0.0f,
            view.scale.y != 0.0f ? local.y / view.scale.y : 0.0f};
}

void ScrollView::onPotentialDrag(const PointerEvent& /*event*/) {
    stopMovement();
}

void ScrollView::onBeginDrag(const PointerEvent& event) {
    if (!contentIsChildOfViewport()) return;
    dragging_ = true;
    dragStartPointer_ = pointerInView(event);
    dragStartContent_ = contentPosition();
}

void ScrollView::onDrag(const PointerEvent& event) {
    if (!dragging_ || !contentIsChildOfViewport()) return;
    const Vec2 moved = pointerInView(event) - dragStartPointer_;
    const Vec2 current = contentPosition();
    Vec2 position = current;
    if (horizontal) position.x = dragStartContent_.x + moved.x;
    if (vertical) position.y = dragStartContent_.y + moved.y;
    const Vec2 offset = offsetToInside(position - current);
    position += offset;
    if (movement == ScrollMovement::Elastic) {
        const Vec2 view = viewSize();
        for (int i = 0; i < 2; ++i) {
            if (axis(offset, i) != 0.0f) {
                axis(position, i) -= rubberDelta(axis(offset, i), axis(view, i));
            }
        }
    }
    setContentPosition(position);
}

void ScrollView::onScroll(const PointerEvent& event) {
    if (dragging_ || !contentIsChildOfViewport()) return;
    const Vec2 current = contentPosition();
    Vec2 position = current;
    // Turning away shows what is above: the content moves down. A sideways swipe to the right
    // shows what is right; a list that only goes sideways takes the plain wheel too.
    if (vertical) position.y -= event.delta.y * wheelStep;
    if (horizontal) position.x += ((vertical ? 0.0f : event.delta.y) - event.delta.x) * wheelStep;
    position += offsetToInside(position - current);
    stopMovement();
    setContentPosition(position);
}

void ScrollView::onEndDrag(const PointerEvent& /*event*/) {
    dragging_ = false;
}

void ScrollView::onDisable() {
    dragging_ = false;
    stopMovement();
}

void ScrollView::lateUpdate() {
    const float dt = engine().time().unscaledDeltaTime();
    if (dt <= 0.0f || !contentIsChildOfViewport()) return;
    // With nothing hidden the bar has nothing to show or drag.
    if (Slider* slider = slider_.get()) {
        slider->gameObject().setActive(content()->size().y > viewSize().y + kEdgeTolerance);
    }
    if (!dragging_) settle(dt);
    const Vec2 position = contentPosition();
    if (dragging_ && inertia) {
        // Smoothed, so one uneven frame does not decide the glide.
        velocity_ = lerp(velocity_, (position - previousPosition_) / dt, std::min(1.0f, dt * 10));
    }
    previousPosition_ = position;
}

void ScrollView::settle(float dt) {
    const Vec2 offset = offsetToInside({0.0f, 0.0f});
    if (offset == Vec2{0.0f, 0.0f} && velocity_ == Vec2{0.0f, 0.0f}) return;
    const Vec2 start = contentPosition();
    Vec2 position = start;
    for (int i = 0; i < 2; ++i) {
        float& speed = axis(velocity_, i);
        if (!(i == 0 ? horizontal : vertical)) {
            speed = 0.0f;
        } else if (movement == ScrollMovement::Elastic && axis(offset, i) != 0.0f) {
            float& at = axis(position, i);
            at = smoothDamp(at, at + axis(offset, i), speed, elasticity, dt);
            if (std::abs(speed) < kRestSpeed) speed = 0.0f;
        } else if (inertia) {
            speed *= std::pow(decelerationRate, dt);
            if (std::abs(speed) < kRestSpeed) speed = 0.0f;
            axis(position, i) += speed * dt;
        } else {
            speed = 0.0f;
        }
    }
    if (movement == ScrollMovement::Clamped) {
        const Vec2 back = offsetToInside(position - start);
        position += back;
        // Held at an edge, the glide is over on that axis.
        if (back.x != 0.0f) velocity_.x = 0.0f;
        if (back.y != 0.0f) velocity_.y = 0.0f;
    }
    setContentPosition(position);
}

}  // namespace engine
