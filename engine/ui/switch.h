// A two-state toggle drawn as a knob on a track: when the state changes the knob slides from
// where it is to the other end over 0.15 s (real time, so it moves in a pause too), and the
// background colour follows it. Setting it up (setKnob, setBackground) places it at once.
// Depends on Toggle, RectTransform and the tweens.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

class GameObject;
class RectTransform;

class Switch : public Toggle {
public:
    static constexpr float kSlideSeconds = 0.15f;

    // The knob moves between these anchored x positions (off, on).
    void setKnob(RectTransform* knob, float offX, float onX);
    void setBackground(UiGraphic* background, Color offColor, Color onColor);

    // 0 with the knob at the off end, 1 at the on end.
    float knobProgress() const { return progress_; }
    bool isSliding() const;

protected:
    void showState(bool animate) override;
    void onDestroy() override;

private:
    void place(float progress);

    Handle<GameObject> knob_;
    float offX_ = 0.0f;
    float onX_ = 0.0f;
    Handle<UiGraphic> background_;
    Color offColor_{1.0f, 1.0f, 1.0f, 1.0f};
    Color onColor_{1.0f, 1.0f, 1.0f, 1.0f};
    float progress_ = 0.0f;
    TweenHandle slide_;
};

}  // namespace engine
