// A viewport that shows part of a larger content rectangle and lets a finger drag the content
// vertically and/or horizontally. Let go, the content glides on and slows down (inertia), and
// an edge either gives like elastic and springs back, holds firm (clamped), or is not there
// (unrestricted). The normalised position runs from 0 to 1 along each axis, with 1 at the top
// for vertical like the usual convention (0 at the left for horizontal); content that fits in
// the view reads as at the top and the left. A linked vertical slider follows the position and
// moves it, and hides while the content fits in the view. Positions are in the viewport's own
// units; the content must be a direct child of the viewport (the scroll view's own object by
// default). Movement runs on real time.
// Depends on engine/core, PointerHandler, UiEvent, RectTransform and Slider.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_event.h"

namespace engine {

class GameObject;
class RectTransform;
class Slider;

enum class ScrollMovement : std::uint8_t { Unrestricted, Elastic, Clamped };

class ScrollView : public Component, public PointerHandler {
public:
    UiEvent<Vec2> onValueChanged;  // the normalised position, after it moved

    bool horizontal = false;
    bool vertical = true;
    ScrollMovement movement = ScrollMovement::Elastic;
    // Seconds-ish it takes to spring back from past an edge.
    float elasticity = 0.1f;
    bool inertia = true;
    // Share of the speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    // Content units one wheel notch moves: about three rows of a desktop list.
    float wheelStep = 120.0f;

    void setContent(RectTransform* content);
    void setViewport(RectTransform* viewport);
    RectTransform* content() const;
    // The viewport given, else the scroll view's own rectangle.
    RectTransform* viewport() const;

    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 position);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float position);

    // Moves the content (its anchored position); listeners and the slider hear of it.
    void setContentPosition(Vec2 anchoredPosition);
    Vec2 contentPosition() const;
    Vec2 velocity() const { return velocity_; }
    void stopMovement() { velocity_ = {0.0f, 0.0f}; }
    bool isDragging() const { return dragging_; }

    // A slider (bottom to top) that shows the vertical position and moves it when dragged.
    void setVerticalSlider(Slider* slider);
    Slider* verticalSlider() const { return slider_.get(); }

    bool handlesDrag() const override { return true; }
    bool handlesScroll() const override { return true; }
    void onScroll(const PointerEvent& event) override;
    void onPotentialDrag(const PointerEvent& event) override;
    void onBeginDrag(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onEndDrag(const PointerEvent& event) override;

protected:
    void lateUpdate() override;
    void onDisable() override;

private:
    struct Bounds {
        Vec2 min;
        Vec2 max;
    };
    Vec2 viewSize() const;
    Bounds contentBounds() const;
    // How far the content must move (with `delta` applied first) to be back inside.
    Vec2 offsetToInside(Vec2 delta) const;
    Vec2 pointerInView(const PointerEvent& event) const;
    void settle(float dt);
    void notifyIfMoved();
    bool contentIsChildOfViewport() const;

    Handle<GameObject> content_;
    Handle<GameObject> viewport_;
    Handle<Slider> slider_;
    Vec2 velocity_{0.0f, 0.0f};
    Vec2 dragStartPointer_{0.0f, 0.0f};
    Vec2 dragStartContent_{0.0f, 0.0f};
    Vec2 previousPosition_{0.0f, 0.0f};
    Vec2 notifiedPosition_{0.0f, 0.0f};
    bool dragging_ = false;
    bool updatingSlider_ = false;
    mutable bool warnedLayout_ = false;
};

}  // namespace engine
