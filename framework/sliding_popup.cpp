#include "framework/sliding_popup.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"
#include "framework/motion.h"

namespace tonkerel {

// On waking, not at the first frame: a panel that starts inactive wakes inside the showPopup
// that activates it, and must not be reset after it.
void SlidingPopup::awake() {
    init();
    if (!panel) panel = &gameObject();
}

void SlidingPopup::init() {
    rect_ = &engine::RectTransform::ensure(gameObject());
    isShown_ = false;
}

void SlidingPopup::showPopup() {
    // A re-show on its way would undo what is asked now.
    if (reShow_) stopRoutine(reShow_);
    slideIn();
}

void SlidingPopup::hidePopup() {
    if (reShow_) stopRoutine(reShow_);
    slideOut();
}

void SlidingPopup::slideIn() {
    // Unset, the panel is this object, which may not have woken yet.
    engine::GameObject& shown = panel ? *panel : gameObject();
    if (!shown.activeSelf()) shown.setActive(true);
    slideTo(shownAnchor);
    isShown_ = true;
}

void SlidingPopup::slideOut() {
    slideTo(hiddenAnchor);
    isShown_ = false;
}

void SlidingPopup::ReShow() {
    if (reShow_) stopRoutine(reShow_);
    reShow_ = startRoutine(reShowRoutine());
}

engine::Routine SlidingPopup::reShowRoutine() {
    slideOut();
    co_await engine::waitSeconds(kSlideSeconds);
    // The slide down may be a step short of its end in this frame: it ends at the hidden height.
    engine().tweens().stopAll(&gameObject(), true);
    slideIn();
}

void SlidingPopup::MoveGuiElement(engine::Vec2 position) {
    if (rect_) rect_->setAnchoredPosition3D({position.x, position.y, 0.0f});
}

void SlidingPopup::slideTo(const engine::RectTransform* anchor) {
    if (!rect_) rect_ = &engine::RectTransform::ensure(gameObject());
    if (!anchor) {
        engine::Log::warning("SlidingPopup " + gameObject().name() + ": no anchor to slide to");
        return;
    }
    engine::TweenManager& tweens = engine().tweens();
    // A slide that starts while the last one still runs takes over from where that one got.
    tweens.stopAll(&gameObject());
    const engine::Vec2 from = rect_->anchoredPosition();
    Motion::move<engine::Vec2>(tweens, &gameObject(), from, engine::Vec2{from.x, anchor->anchoredPosition().y},
                               kSlideSeconds)
        .onUpdate([this](engine::Vec2 position) { MoveGuiElement(position); });
}

void SlidingPopup::onDestroy() {
    engine().tweens().stopAll(&gameObject());
}

}  // namespace tonkerel
