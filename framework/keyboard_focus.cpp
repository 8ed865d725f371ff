#include "framework/keyboard_focus.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_graphic.h"
#include "framework/focus_default.h"
#include "framework/focus_list.h"

namespace tonkerel {
namespace {

// Room kept for the stops and canvases of the busiest screen, so looking a screen over during
// a play never allocates.
constexpr std::size_t kStopRoom = 96;
constexpr std::size_t kCanvasRoom = 16;

bool isStopKind(const engine::Component& component) {
    const auto* control = dynamic_cast<const engine::Selectable*>(&component);
    if (!control || !control->interactable()) return false;
    return dynamic_cast<const engine::Button*>(control) ||
           dynamic_cast<const engine::Toggle*>(control) ||
           dynamic_cast<const engine::InputField*>(control);
}

bool pressControl(engine::Component& component) {
    if (auto* button = dynamic_cast<engine::Button*>(&component)) {
        button->click();
    } else if (auto* field = dynamic_cast<engine::InputField*>(&component)) {
        field->activate();
    } else if (auto* toggle = dynamic_cast<engine::Toggle*>(&component)) {
        // A tab of a group turns on; a lone switch flips.
        toggle->setIsOn(toggle->group() ? true : !toggle->isOn());
    } else {
        return false;
    }
    return true;
}

// Whether something on the object would take a press before the control under it.
bool takesPress(const engine::GameObject& object) {
    for (const auto& component : object.components()) {
        const auto* handler = dynamic_cast<const engine::PointerHandler*>(component.get());
        if (handler && handler->handlesPress() && component->isActiveAndEnabled()) return true;
    }
    return false;
}

engine::Canvas* canvasOf(engine::GameObject& object) {
    for (engine::GameObject* at = &object; at; at = at->parent()) {
        if (auto* canvas = at->getComponent<engine::Canvas>()) return canvas;
    }
    return nullptr;
}

engine::Vec2 centreOf(const engine::RectF& rect) {
    return {rect.x + 0.5f * rect.w, rect.y + 0.5f * rect.h};
}

FocusList* listAbove(engine::GameObject& object) {
    for (engine::GameObject* at = &object; at; at = at->parent()) {
        if (auto* list = at->getComponent<FocusList>()) return list;
    }
    return nullptr;
}

}  // namespace

void KeyboardFocus::setRingLook(const FocusRing::Look& look) {
    look_ = look;
    if (ring_) ring_->setLook(look);
}

bool KeyboardFocus::press(engine::GameObject& control) {
    if (auto* button = control.getComponent<engine::Button>()) return pressControl(*button);
    if (auto* field = control.getComponent<engine::InputField>()) return pressControl(*field);
    if (auto* toggle = control.getComponent<engine::Toggle>()) return pressControl(*toggle);
    return false;
}

void KeyboardFocus::update() {
    using engine::Key;
    const engine::Input& input = engine().input();
    const bool tab = input.getKeyDown(Key::Tab);
    const bool press = input.getKeyDown(Key::Space) || input.getKeyDown(Key::Return);
    int vertical =
        static_cast<int>(input.getKeyDown(Key::Down)) - static_cast<int>(input.getKeyDown(Key::Up));
    vertical = repeatHeld(input, vertical);
    const bool rowKey = rowKeyStop(input) >= 0;
    if (!tab && !press && vertical == 0 && !rowKey) return;
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events || !events->eventsEnabled()) return;
    // The keys of a frame that began with a field being typed in are the text's (its Return
    // may have ended the typing already); only Tab leaves the field.
    engine::InputField* field = typingField(*events);
    if (typing_ || field) {
        if (!tab) return;
        if (field) field->deactivate();
    }
    lookOver(*events);
    int at = indexOf(focused_.get());
    if (at < 0) at = defaultIndex();
    ringShown_ = true;
    if (tab) {
        // A quick Shift+Tab may bring the Shift's release into the Tab's frame: it was still
        // held if it let go after the Tab went down.
        const bool shift = input.getKey(Key::Shift) ||
                           (input.getKeyUp(Key::Shift) &&
                            input.keyTimestamp(Key::Shift) >= input.keyTimestamp(Key::Tab));
        step(shift ? -1 : 1, at);
    } else if (vertical != 0) {
        moveVertically(vertical, at);
    } else if (press) {
        pressStop(at);
    } else if (const int list = rowKeyStop(input); list >= 0) {
        // Looked over again: only a list on the front screen takes its key.
        focusStop(list);
        static_cast<FocusList*>(focused_.get())->pressRowKey();
    }
    showRing();
}

int KeyboardFocus::rowKeyStop(const engine::Input& input) const {
    for (std::size_t i = 0; i < stops_.size(); ++i) {
        const auto* list = dynamic_cast<const FocusList*>(stops_[i].control);
        if (list && list->rowKey() != engine::Key::Unknown && input.getKeyDown(list->rowKey()))
            return static_cast<int>(i);
    }
    return -1;
}

int KeyboardFocus::repeatHeld(const engine::Input& input, int pressed) {
    using engine::Key;
    const int held =
        static_cast<int>(input.getKey(Key::Down)) - static_cast<int>(input.getKey(Key::Up));
    const double now = engine().time().realtimeSinceStartup();
    if (pressed != 0 || held != heldDirection_) {
        heldDirection_ = held;
        nextRepeat_ = now + kRepeatDelaySeconds;
        return pressed;
    }
    if (held == 0 || now < nextRepeat_) return 0;
    // Kept to its pace across frames that do not divide it, a row a frame at most.
    nextRepeat_ = std::max(nextRepeat_ + kRepeatSeconds, now - kRepeatSeconds);
    return held;
}

void KeyboardFocus::lateUpdate() {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return;
    followPointer(*events);
    if (typeNext_) typeNext_->activate();
    typeNext_ = nullptr;
    // A field typed in has the focus, however it was started, so no second control shows it.
    if (engine::InputField* field = typingField(*events)) focused_ = field;
    typing_ = typingField(*events) != nullptr;
    // That the control is still shown is asked every frame; whether a click still reaches it,
    // which walks the canvases, every few.
    const bool reach = ++reachFrames_ >= kIdleLookFrames;
    if (reach) reachFrames_ = 0;
    if (focused_ && !stillReached(*focused_, *events, reach)) {
        // The screen changed under it: the front screen's own control takes over at once.
        focused_ = nullptr;
        idleFrames_ = kIdleLookFrames;
    }
    if (!focused_ && ++idleFrames_ >= kIdleLookFrames) {
        idleFrames_ = 0;
        lookOver(*events);
        // Without a main control nothing has it until Tab: Return presses only what the player
        // chose or what the screen offers first.
        focusStop(defaultIndex());
    }
    showRing();
}

void KeyboardFocus::lookOver(engine::EventSystem& events) {
    if (stops_.capacity() < kStopRoom) stops_.reserve(kStopRoom);
    if (canvases_.capacity() < kCanvasRoom) canvases_.reserve(kCanvasRoom);
    stops_.clear();
    engine::Canvas::collectInOrder(scene(), canvases_);
    for (engine::Canvas* canvas : canvases_)
        collect(canvas->gameObject(), canvas->refreshLayout(), *canvas, events);
    canvases_.clear();
    sortIntoReadingOrder();
}

void KeyboardFocus::collect(engine::GameObject& object, const engine::RectLayout& layout,
                            engine::Canvas& canvas, engine::EventSystem& events) {
    const auto add = [&](engine::Component& control) {
        const float scale = canvas.scaleFactor();
        const engine::RectF area{layout.rect.x * scale, layout.rect.y * scale,
                                 layout.rect.w * scale, layout.rect.h * scale};
        stops_.push_back({&control, centreOf(area), area, static_cast<int>(stops_.size())});
    };
    for (const auto& component : object.components()) {
        if (!component->isActiveAndEnabled()) continue;
        if (auto* list = dynamic_cast<FocusList*>(component.get())) {
            // Its rows are its own business.
            if (list->hasFocusRows() && reaches(*list, layout, canvas, events)) add(*list);
            return;
        }
        if (!isStopKind(*component)) continue;
        const engine::Vec2 whole = canvas.size();
        const bool backdrop =
            layout.rect.w >= kBackdropShare * whole.x && layout.rect.h >= kBackdropShare * whole.y;
        if (!backdrop && reaches(*component, layout, canvas, events)) add(*component);
    }
    for (engine::GameObject* child : object.children()) {
        if (!child->isAlive() || !child->activeSelf() || child->getComponent<engine::Canvas>())
            continue;
        if (const engine::RectTransform* rect = engine::RectTransform::of(*child))
            collect(*child, rect->layoutIn(layout), canvas, events);
    }
}

// A click at the control's middle would land on it: it is on the screen (a sheet waiting below
// it is not), nothing covers it there, and no mask cuts it off.
bool KeyboardFocus::reaches(engine::Component& control, const engine::RectLayout& layout,
                            engine::Canvas& canvas, engine::EventSystem& events) const {
    const engine::Vec2 at = centreOf(layout.rect) * canvas.scaleFactor();
    const engine::Vec2 screen = canvas.screenSize();
    if (at.x < 0.0f || at.y < 0.0f || at.x > screen.x || at.y > screen.y) return false;
    const engine::UiHit hit = events.raycast(at);
    if (!hit.graphic) return false;
    const bool list = dynamic_cast<const FocusList*>(&control) != nullptr;
    for (engine::GameObject* at = &hit.graphic->gameObject(); at; at = at->parent()) {
        if (at == &control.gameObject()) return true;
        // A control between takes the click; inside a list, its rows' controls are the list's.
        if (!list && takesPress(*at)) return false;
    }
    return false;
}

bool KeyboardFocus::stillReached(engine::Component& control, engine::EventSystem& events,
                                 bool reach) const {
    if (!control.isActiveAndEnabled()) return false;
    if (const auto* list = dynamic_cast<const FocusList*>(&control)) {
        if (!list->hasFocusRows()) return false;
    } else if (!isStopKind(control)) {
        return false;
    }
    if (!reach) return true;
    engine::Canvas* canvas = canvasOf(control.gameObject());
    const engine::RectTransform* rect = engine::RectTransform::of(control.gameObject());
    return canvas && rect && reaches(control, rect->layout(), *canvas, events);
}

// Top to bottom by lines, a line being what stands beside the first control of it (the one
// that reaches highest), then left to right along each line.
void KeyboardFocus::sortIntoReadingOrder() {
    const auto byTop = [](const Stop& a, const Stop& b) {
        const float topA = a.area.y + a.area.h;
        const float topB = b.area.y + b.area.h;
        return topA != topB ? topA > topB : a.order < b.order;
    };
    const auto byLeft = [](const Stop& a, const Stop& b) {
        return a.at.x != b.at.x ? a.at.x < b.at.x : a.order < b.order;
    };
    std::sort(stops_.begin(), stops_.end(), byTop);
    for (auto line = stops_.begin(); line != stops_.end();) {
        const float bottom = line->area.y;
        auto end = line + 1;
        while (end != stops_.end() && end->at.y > bottom)
            ++end;
        std::sort(line, end, byLeft);
        line = end;
    }
}

int KeyboardFocus::indexOf(const engine::Component* control) const {
    if (!control) return -1;
    for (std::size_t i = 0; i < stops_.size(); ++i) {
        if (stops_[i].control == control) return static_cast<int>(i);
    }
    return -1;
}

int KeyboardFocus::defaultIndex() const {
    for (std::size_t i = 0; i < stops_.size(); ++i) {
        if (stops_[i].control->gameObject().getComponent<FocusDefault>())
            return static_cast<int>(i);
    }
    return -1;
}

void KeyboardFocus::focusStop(int index) {
    if (index < 0 || index >= static_cast<int>(stops_.size())) return;
    focused_ = stops_[static_cast<std::size_t>(index)].control;
    idleFrames_ = 0;
}

void KeyboardFocus::step(int by, int from) {
    const int count = static_cast<int>(stops_.size());
    if (count == 0) return;
    const int next = from < 0 ? (by > 0 ? 0 : count - 1) : ((from + by) % count + count) % count;
    focusStop(next);
    // A text field stepped onto is typed in at once, as on any desktop.
    typeNext_ = dynamic_cast<engine::InputField*>(focused_.get());
}

void KeyboardFocus::moveVertically(int by, int from) {
    if (from >= 0) {
        if (auto* list = dynamic_cast<FocusList*>(stops_[static_cast<std::size_t>(from)].control)) {
            focused_ = list;
            list->moveFocus(by);
            return;
        }
    }
    // The arrows lead into the screen's list, onto the row it holds.
    for (std::size_t i = 0; i < stops_.size(); ++i) {
        if (dynamic_cast<FocusList*>(stops_[i].control)) {
            focusStop(static_cast<int>(i));
            return;
        }
    }
    step(by, from);
}

void KeyboardFocus::pressStop(int index) {
    if (index < 0) return;
    engine::Component* control = stops_[static_cast<std::size_t>(index)].control;
    focused_ = control;
    if (ring_) ring_->flash();
    if (auto* list = dynamic_cast<FocusList*>(control)) {
        list->pressFocused();
    } else if (auto* field = dynamic_cast<engine::InputField*>(control)) {
        typeNext_ = field;
    } else {
        pressControl(*control);
    }
}

void KeyboardFocus::followPointer(engine::EventSystem& events) {
    for (const engine::Touch& touch : engine().input().touches()) {
        if (touch.phase == engine::TouchPhase::Began) {
            engine::Component* pressed = events.pressTarget(touch.fingerId);
            if (!pressed && !events.isPointerOverUi(touch.fingerId)) continue;
            pointerFinger_ = touch.fingerId;
            pointerPressed_ = pressed;
            continue;
        }
        const bool lifted =
            touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
        if (!lifted || touch.fingerId != pointerFinger_) continue;
        // The pointer is in use: the ring waits for the next key. It goes as the click ends, so
        // a press alone changes nothing on the screen.
        pointerFinger_ = -1;
        ringShown_ = false;
        engine::Component* pressed = pointerPressed_.get();
        pointerPressed_ = nullptr;
        if (!pressed) continue;
        if (FocusList* list = listAbove(pressed->gameObject())) {
            focused_ = list;
            list->focusRowAt(pressed->gameObject());
        } else if (isStopKind(*pressed)) {
            focused_ = pressed;
        }
    }
}

void KeyboardFocus::showRing() {
    engine::GameObject* target = nullptr;
    if (ringShown_ && focused_) {
        auto* list = dynamic_cast<FocusList*>(focused_.get());
        target = list ? list->focusedRow() : &focused_->gameObject();
    }
    if (!target) {
        if (ring_) ring_->follow(nullptr);
        return;
    }
    if (!ring_) ring_ = &FocusRing::build(*target, look_);
    ring_->follow(target);
}

bool KeyboardFocus::textBeingTyped() {
    engine::EventSystem* events = engine::EventSystem::current();
    auto* field = events ? dynamic_cast<engine::InputField*>(events->selected()) : nullptr;
    return field && field->isFocused();
}

engine::InputField* KeyboardFocus::typingField(engine::EventSystem& events) const {
    auto* field = dynamic_cast<engine::InputField*>(events.selected());
    return field && field->isFocused() ? field : nullptr;
}

}  // namespace tonkerel
