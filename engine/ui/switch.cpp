#include "engine/ui/switch.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

void Switch::setKnob(RectTransform* knob, float offX, float onX) {
    knob_ = knob ? &knob->gameObject() : nullptr;
    offX_ = offX;
    onX_ = onX;
    showState(false);
}

void Switch::setBackground(UiGraphic* background, Color offColor, Color onColor) {
    background_ = background;
    offColor_ = offColor;
    onColor_ = onColor;
    showState(false);
}

bool Switch::isSliding() const {
    return engine().tweens().isActive(slide_);
}

void Switch::showState(bool animate) {
    Toggle::showState(animate);
    TweenManager& tweens = engine().tweens();
    tweens.stop(slide_);
    const float target = isOn() ? 1.0f : 0.0f;
    if (!animate) {
        place(target);
        return;
    }
    slide_ = tweens.value(this, progress_, target, kSlideSeconds)
                 .ease(Ease::InOutQuad)
                 .realTime()
                 .onUpdate([this](float progress) { place(progress); });
}

void Switch::place(float progress) {
    progress_ = progress;
    if (RectTransform* knob = knob_ ? RectTransform::of(*knob_) : nullptr) {
        knob->setAnchoredPosition({lerp(offX_, onX_, progress), knob->anchoredPosition().y});
    }
    if (background_) background_->color = lerp(offColor_, onColor_, progress);
}

void Switch::onDestroy() {
    engine().tweens().stopAll(this);
    Toggle::onDestroy();
}

}  // namespace engine
