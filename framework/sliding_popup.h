// A panel that slides up from a hidden height to a shown one within its canvas, and back, in
// 0.2 s: no backdrop, no manager, the panel stays active when hidden. Derived panels (the
// rating prompt) change their content and slide out and in again with ReShow. The two heights
// come from two anchor rectangles laid out with the panel. The slide's tween carries the
// panel's object as its target. Depends on the engine's tweens, routines and RectTransform.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/routine/routine.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace tonkerel {

class SlidingPopup : public engine::Component {
public:
    static constexpr float kSlideSeconds = 0.2f;

    // Set with the layout: their anchored Y are the hidden and the shown heights.
    engine::RectTransform* hiddenAnchor = nullptr;
    engine::RectTransform* shownAnchor = nullptr;
    // Activated on show; unset, the component's own object.
    engine::GameObject* panel = nullptr;

    void init();
    void showPopup();
    void hidePopup();
    // Slides down, waits 0.2 s of game time, slides up again.
    void ReShow();
    void MoveGuiElement(engine::Vec2 position);
    bool isShow() const { return isShown_; }

protected:
    void awake() override;
    void onDestroy() override;

private:
    void slideIn();
    void slideOut();
    void slideTo(const engine::RectTransform* anchor);
    engine::Routine reShowRoutine();

    engine::RectTransform* rect_ = nullptr;
    bool isShown_ = false;
    engine::RoutineHandle reShow_;
};

}  // namespace tonkerel
