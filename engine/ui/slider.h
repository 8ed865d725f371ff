// A value between a minimum and a maximum, set by pressing or dragging along its track (its
// own rectangle unless another is given). The fill rectangle stretches to the value and the
// handle sits at it, both by their anchors. Whole numbers rounds the value. It takes its own
// drags, so it works inside a scroll view. Depends on Selectable, UiEvent and RectTransform.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class GameObject;
class RectTransform;

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    UiEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // A range given backwards is turned round, with a warning.
    void setRange(float min, float max);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool whole);
    SliderDirection direction() const { return direction_; }
    void setDirection(SliderDirection direction);

    float value() const { return value_; }
    // Clamped to the range (and rounded for whole numbers); listeners hear only a change.
    void setValue(float value, bool notify = true);
    void setValueWithoutNotify(float value) { setValue(value, false); }
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    void setNormalizedValue(float normalized, bool notify = true);

    void setFillRect(RectTransform* fill);
    void setHandleRect(RectTransform* handle);
    // The rectangle a finger drags along; null uses the slider's own.
    void setTrack(RectTransform* track);

    bool handlesDrag() const override { return true; }
    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;

private:
    bool isVertical() const;
    bool isReversed() const;
    float snapped(float value) const;
    void setFromPointer(Vec2 canvasPoint);
    void refreshVisuals();
    RectTransform* rectOf(const Handle<GameObject>& object) const;

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Handle<GameObject> fill_;
    Handle<GameObject> handle_;
    Handle<GameObject> track_;
};

}  // namespace engine
