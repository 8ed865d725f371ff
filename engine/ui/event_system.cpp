#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_graphic.h"

namespace engine {
namespace {

EventSystem* currentSystem = nullptr;

float distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

PointerHandler* handlerOf(Component* component) {
    return component ? dynamic_cast<PointerHandler*>(component) : nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
    return currentSystem;
}

void EventSystem::awake() {
    if (currentSystem && currentSystem != this) {
        Log::warning("A second UI event system was made; the new one is now the current one");
    }
    currentSystem = this;
    pointers_.reserve(10);
    canvases_.reserve(8);
}

void EventSystem::onDestroy() {
    if (currentSystem == this) currentSystem = nullptr;
}

void EventSystem::onDisable() {
    cancelAll();
}

void EventSystem::setEventsEnabled(bool enabled) {
    if (eventsEnabled_ == enabled) return;
    eventsEnabled_ = enabled;
    if (!enabled) cancelAll();
}

void EventSystem::update() {
    const auto& touches = engine().input().touches();
    for (std::size_t i = 0; i < touches.size() && eventsEnabled_; ++i)
        handleTouch(touches[i]);
    if (eventsEnabled_) scroll();
}

// The wheel goes to the nearest control that scrolls, above what is under the pointer.
void EventSystem::scroll() {
    const Input& input = engine().input();
    const Vec2 notches = input.wheelDelta();
    if (notches.x == 0.0f && notches.y == 0.0f) return;
    const UiHit hit = raycast(input.wheelPosition());
    Component* target =
        hit.graphic ? handlerAbove(hit.graphic->gameObject(), &PointerHandler::handlesScroll)
                    : nullptr;
    if (!target) return;
    PointerEvent data;
    data.position = hit.canvas->screenToCanvas(input.wheelPosition());
    data.screenPosition = input.wheelPosition();
    data.delta = notches;
    send(target, &PointerHandler::onScroll, data);
}

void EventSystem::handleTouch(const Touch& touch) {
    switch (touch.phase) {
        case TouchPhase::Began:
            press(touch);
            break;
        case TouchPhase::Moved:
            move(touch);
            break;
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended:
            release(touch.fingerId, touch.position, true);
            break;
        case TouchPhase::Canceled:
            release(touch.fingerId, touch.position, false);
            break;
    }
}

UiHit EventSystem::raycast(Vec2 screenPoint) {
    Canvas::collectInOrder(scene(), canvases_);
    UiHit hit;
    for (std::size_t i = canvases_.size(); i-- > 0 && !hit.graphic;) {
        Canvas* canvas = canvases_[i];
        hit = {canvas->raycast(canvas->screenToCanvas(screenPoint)), canvas};
    }
    canvases_.clear();
    return hit.graphic ? hit : UiHit{};
}

bool EventSystem::isPointerOverUi(int fingerId) {
    if (const Pointer* pointer = find(fingerId); pointer && (pointer->press || pointer->drag)) {
        return true;
    }
    for (const Touch& touch : engine().input().touches()) {
        if (touch.fingerId == fingerId) return raycast(touch.position).graphic != nullptr;
    }
    return false;
}

void EventSystem::setSelected(Component* control) {
    if (selected_.get() == control) return;
    const Handle<Component> previous = selected_;
    selected_ = control;
    if (PointerHandler* handler = handlerOf(previous.get())) handler->onDeselect();
}

Component* EventSystem::pressTarget(int fingerId) const {
    const Pointer* pointer = find(fingerId);
    return pointer ? pointer->press.get() : nullptr;
}

Component* EventSystem::dragTarget(int fingerId) const {
    const Pointer* pointer = find(fingerId);
    return pointer ? pointer->drag.get() : nullptr;
}

void EventSystem::press(const Touch& touch) {
    // A finger id seen again without its end (events were off meanwhile) starts afresh.
    if (find(touch.fingerId)) release(touch.fingerId, touch.position, false);
    const UiHit hit = raycast(touch.position);
    Component* pressed =
        hit.graphic ? handlerAbove(hit.graphic->gameObject(), &PointerHandler::handlesPress)
                    : nullptr;
    Component* dragged = hit.graphic
                             ? handlerAbove(hit.graphic->gameObject(), &PointerHandler::handlesDrag)
                             : nullptr;
    setSelected(pressed);
    if (!pressed && !dragged) return;

    Pointer pointer;
    pointer.fingerId = touch.fingerId;
    pointer.press = pressed;
    pointer.drag = dragged;
    pointer.scale = hit.canvas->scaleFactor();
    pointer.pressScreen = pointer.lastScreen = touch.position;
    pointers_.push_back(pointer);

    // Each call may switch events off or end this finger: look the pointer up again after it.
    const PointerEvent data = eventFor(pointer, touch.position);
    send(pointer.press, &PointerHandler::onPointerDown, data);
    if (find(touch.fingerId)) send(pointer.drag, &PointerHandler::onPotentialDrag, data);
}

void EventSystem::move(const Touch& touch) {
    Pointer* pointer = find(touch.fingerId);
    if (!pointer) return;
    const PointerEvent data = eventFor(*pointer, touch.position);
    pointer->lastScreen = touch.position;
    const int finger = touch.fingerId;
    if (!pointer->dragging && pointer->drag &&
        distance(touch.position, pointer->pressScreen) >= dragThreshold) {
        pointer->dragging = true;
        if (pointer->press && pointer->press != pointer->drag) {
            const Handle<Component> handedOver = pointer->press;
            pointer->press.reset();
            pointer->clickable = false;
            send(handedOver, &PointerHandler::onPointerUp, data);
            if (!(pointer = find(finger))) return;
        }
        send(pointer->drag, &PointerHandler::onBeginDrag, data);
        if (!(pointer = find(finger))) return;
    }
    if (pointer->dragging) send(pointer->drag, &PointerHandler::onDrag, data);
}

void EventSystem::release(int fingerId, Vec2 screen, bool allowClick) {
    Pointer* found = find(fingerId);
    if (!found) return;
    // Taken out first, so whatever the calls below do, this finger is over.
    const Pointer pointer = *found;
    erase(fingerId);
    const PointerEvent data = eventFor(pointer, screen);
    send(pointer.press, &PointerHandler::onPointerUp, data);
    if (allowClick && pointer.clickable && pointer.press) {
        const UiHit hit = raycast(screen);
        const Component* under =
            hit.graphic ? handlerAbove(hit.graphic->gameObject(), &PointerHandler::handlesPress)
                        : nullptr;
        if (under && under == pointer.press.get()) {
            send(pointer.press, &PointerHandler::onPointerClick, data);
        }
    }
    if (pointer.dragging) send(pointer.drag, &PointerHandler::onEndDrag, data);
}

void EventSystem::cancelAll() {
    while (!pointers_.empty()) {
        const Pointer& last = pointers_.back();
        release(last.fingerId, last.lastScreen, false);
    }
}

EventSystem::Pointer* EventSystem::find(int fingerId) {
    for (Pointer& pointer : pointers_) {
        if (pointer.fingerId == fingerId) return &pointer;
    }
    return nullptr;
}

const EventSystem::Pointer* EventSystem::find(int fingerId) const {
    return const_cast<EventSystem*>(this)->find(fingerId);
}

void EventSystem::erase(int fingerId) {
    std::erase_if(pointers_, [fingerId](const Pointer& p) { return p.fingerId == fingerId; });
}

PointerEvent EventSystem::eventFor(const Pointer& pointer, Vec2 screen) const {
    const float scale = pointer.scale > 0.0f ? pointer.scale : 1.0f;
    return {pointer.fingerId, screen / scale, (screen - pointer.lastScreen) / scale,
            pointer.pressScreen / scale, screen};
}

Component* EventSystem::handlerAbove(GameObject& from, Takes takes) {
    for (GameObject* object = &from; object; object = object->parent()) {
        for (const auto& component : object->components()) {
            PointerHandler* handler = handlerOf(component.get());
            if (!handler || !component->isActiveAndEnabled()) continue;
            if ((handler->*takes)()) return component.get();
        }
        if (object->getComponent<Canvas>()) break;  // the UI tree ends at its canvas
    }
    return nullptr;
}

void EventSystem::send(const Handle<Component>& target, Event event, const PointerEvent& data) {
    Component* component = target.get();
    if (!component || !component->isActiveAndEnabled()) return;
    (handlerOf(component)->*event)(data);
}

}  // namespace engine
