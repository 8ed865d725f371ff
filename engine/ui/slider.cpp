#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool Slider::isVertical() const {
    return direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom;
}

bool Slider::isReversed() const {
    return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

void Slider::setRange(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max)) {
        Log::warning("Slider range must be finite; kept the old one");
        return;
    }
    if (min > max) {
        Log::warning("Slider range given backwards; turned it round");
        std::swap(min, max);
    }
    min_ = min;
    max_ = max;
    setValue(value_);
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    setValue(value_);
}

void Slider::setDirection(SliderDirection direction) {
    direction_ = direction;
    refreshVisuals();
}

float Slider::snapped(float value) const {
    if (!std::isfinite(value)) value = min_;
    const float clamped = std::clamp(value, min_, max_);
    return wholeNumbers_ ? std::clamp(std::round(clamped), min_, max_) : clamped;
}

void Slider::setValue(float value, bool notify) {
    const float next = snapped(value);
    const bool changed = next != value_;
    value_ = next;
    refreshVisuals();
    if (changed && notify) onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::setNormalizedValue(float normalized, bool notify) {
    setValue(lerp(min_, max_, std::clamp(normalized, 0.0f, 1.0f)), notify);
}

void Slider::setFillRect(RectTransform* fill) {
    fill_ = fill ? &fill->gameObject() : nullptr;
    refreshVisuals();
}

void Slider::setHandleRect(RectTransform* handle) {
    handle_ = handle ? &handle->gameObject() : nullptr;
    refreshVisuals();
}

void Slider::setTrack(RectTransform* track) {
    track_ = track ? &track->gameObject() : nullptr;
}

RectTransform* Slider::rectOf(const Handle<GameObject>& object) const {
    return object ? RectTransform::of(*object) : nullptr;
}

void Slider::onPointerDown(const PointerEvent& event) {
    Selectable::onPointerDown(event);
    if (interactable()) setFromPointer(event.position);
}

void Slider::onDrag(const PointerEvent& event) {
    if (interactable()) setFromPointer(event.position);
}

void Slider::setFromPointer(Vec2 canvasPoint) {
    RectTransform* track = rectOf(track_);
    if (!track) track = RectTransform::of(gameObject());
    if (!track) return;
    const RectF rect = track->rectInCanvas();
    const float length = isVertical() ? rect.h : rect.w;
    if (length <= 0.0f) return;
    const float along = isVertical() ? (canvasPoint.y - rect.y) : (canvasPoint.x - rect.x);
    const float normalized = std::clamp(along / length, 0.0f, 1.0f);
    setNormalizedValue(isReversed() ? 1.0f - normalized : normalized);
}

void Slider::refreshVisuals() {
    const float n = normalizedValue();
    // The share of the track the value covers, from the end the slider starts at.
    const float from = isReversed() ? 1.0f - n : 0.0f;
    const float to = isReversed() ? 1.0f : n;
    const float at = isReversed() ? 1.0f - n : n;
    if (RectTransform* fill = rectOf(fill_)) {
        if (isVertical()) {
            fill->setAnchors({0.0f, from}, {1.0f, to});
        } else {
            fill->setAnchors({from, 0.0f}, {to, 1.0f});
        }
    }
    if (RectTransform* handle = rectOf(handle_)) {
        if (isVertical()) {
            handle->setAnchors({0.0f, at}, {1.0f, at});
        } else {
            handle->setAnchors({at, 0.0f}, {at, 1.0f});
        }
    }
}

}  // namespace engine
