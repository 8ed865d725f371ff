// Hands the frame's touches to the UI: each finger that goes down is matched to the top-most
// raycast target under it (later canvases over earlier, later objects in a tree over earlier
// ones), and the press, release, click and drag events go to the controls above that graphic
// (see PointerHandler). A drag keeps its control until the finger lifts. Dispatch can be
// switched off (the touch guard does so while a screen changes): doing so ends every press and
// drag at once, without clicks, and touches already down stay ignored until they lift.
// The last pressed control is the selected one; pressing elsewhere deselects it.
// One per scene; the game asks it whether a finger is over the UI rather than the board.
// Depends on engine/core, engine/input and the canvas.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/touch.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Canvas;
class GameObject;
class UiGraphic;

struct UiHit {
    UiGraphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

class EventSystem : public Component {
public:
    // The event system made last and still alive, or null.
    static EventSystem* current();

    // Screen pixels a finger moves before its press turns into a drag.
    float dragThreshold = 10.0f;

    bool eventsEnabled() const { return eventsEnabled_; }
    void setEventsEnabled(bool enabled);

    // The top-most raycast target under a screen point (pixels, origin bottom left).
    UiHit raycast(Vec2 screenPoint);
    // Whether the finger is over a UI raycast target now, or holds a press or drag the UI took.
    bool isPointerOverUi(int fingerId);

    Component* selected() const { return selected_.get(); }
    void setSelected(Component* control);
    // The controls that hold a finger's press and drag now (null when none).
    Component* pressTarget(int fingerId) const;
    Component* dragTarget(int fingerId) const;

protected:
    void awake() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct Pointer {
        int fingerId = 0;
        Handle<Component> press;
        Handle<Component> drag;
        float scale = 1.0f;  // screen pixels per canvas unit where it went down
        Vec2 pressScreen{0.0f, 0.0f};
        Vec2 lastScreen{0.0f, 0.0f};
        bool dragging = false;
        bool clickable = true;
    };
    using Event = void (PointerHandler::*)(const PointerEvent&);

    void handleTouch(const Touch& touch);
    void scroll();
    void press(const Touch& touch);
    void move(const Touch& touch);
    void release(int fingerId, Vec2 screen, bool allowClick);
    void cancelAll();

    Pointer* find(int fingerId);
    const Pointer* find(int fingerId) const;
    void erase(int fingerId);
    PointerEvent eventFor(const Pointer& pointer, Vec2 screen) const;
    using Takes = bool (PointerHandler::*)() const;
    static Component* handlerAbove(GameObject& from, Takes takes);
    static void send(const Handle<Component>& target, Event event, const PointerEvent& data);

    std::vector<Pointer> pointers_;
    std::vector<Canvas*> canvases_;  // scratch for raycasts, kept for its capacity
    Handle<Component> selected_;
    bool eventsEnabled_ = true;
};

}  // namespace engine
