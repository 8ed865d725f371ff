// The keyboard's way through the front screen, as a desktop game has it. Tab and Shift+Tab go
// through the buttons, switches and text fields in reading order (top to bottom, then left to
// right); a FocusList (the song list) is one stop among them and takes Up and Down for its
// rows, going on by themselves while held, and on a screen without one Up and Down step
// through the controls as Tab does (Left and Right stay free for the screens that play with
// them). Space or Return press what has the focus; a screen's FocusDefault has it when nothing
// else does, so they press the start control, a dialog's main choice or the list's row; a
// screen without one waits for Tab.
// A control takes the focus only where a click would reach it now: a dialog's backdrop or a
// popup's mask keeps the screen under it out, so only the front screen hears the keys, and
// nothing happens while the touch guard holds the UI. A text field being typed in keeps its
// keys (Tab leaves it, Return ends the typing there). A click of the pointer on the UI hides
// the ring and gives the focus to what it pressed; the next key shows the ring again.
// Depends on the engine's UI (event system, canvases, buttons, switches, text fields),
// FocusList, FocusDefault and FocusRing.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/draw_list.h"
#include "framework/focus_ring.h"

namespace engine {
class Canvas;
class EventSystem;
class GameObject;
class Input;
class InputField;
struct RectLayout;
}  // namespace engine

namespace tonkerel {

class FocusList;

class KeyboardFocus : public engine::Component {
public:
    // A control this large a share of its canvas, both ways, is a backdrop, not a stop.
    static constexpr float kBackdropShare = 0.9f;
    // While nothing has the focus, the screen is looked over this often for a control to take
    // it; while something has it, this often it is asked whether a click still reaches it.
    static constexpr int kIdleLookFrames = 6;
    // Up or Down held goes on by itself after this long, a row each kRepeatSeconds.
    static constexpr double kRepeatDelaySeconds = 0.4;
    static constexpr double kRepeatSeconds = 0.06;

    // The control or FocusList with the focus; null when nothing has it.
    engine::Component* focused() const { return focused_.get(); }
    bool ringShown() const { return ringShown_; }
    // The ring once the focus has been shown somewhere; null before.
    FocusRing* ring() const { return ring_.get(); }
    void setRingLook(const FocusRing::Look& look);

    // Presses the first button, text field or switch on `control` as a click would (a tab of a
    // group turns on, a lone switch flips, a text field starts the typing); false when it has
    // none.
    static bool press(engine::GameObject& control);
    // Whether the player is typing in a text field: letter keys belong to the text then.
    static bool textBeingTyped();

protected:
    void update() override;
    void lateUpdate() override;

private:
    struct Stop {
        engine::Component* control;
        engine::Vec2 at;  // centre, screen pixels with y up
        engine::RectF area;
        int order;
    };

    // The stops of the front screen, in reading order.
    void lookOver(engine::EventSystem& events);
    void collect(engine::GameObject& object, const engine::RectLayout& layout,
                 engine::Canvas& canvas, engine::EventSystem& events);
    bool reaches(engine::Component& control, const engine::RectLayout& layout,
                 engine::Canvas& canvas, engine::EventSystem& events) const;
    // Shown, and with `reach` also reached by a click.
    bool stillReached(engine::Component& control, engine::EventSystem& events, bool reach) const;
    void sortIntoReadingOrder();
    int indexOf(const engine::Component* control) const;
    int defaultIndex() const;
    void focusStop(int index);
    void step(int by, int from);
    void pressStop(int index);
    // The list on the front screen whose row key went down this frame, by its stop.
    int rowKeyStop(const engine::Input& input) const;
    // Up or Down: the focused list's rows, else into the screen's list, else the next control.
    void moveVertically(int by, int from);
    // This frame's step of Up or Down: `pressed`, or a repeat while the key is held.
    int repeatHeld(const engine::Input& input, int pressed);
    void followPointer(engine::EventSystem& events);
    void showRing();
    engine::InputField* typingField(engine::EventSystem& events) const;

    engine::Handle<engine::Component> focused_;
    // A text field to start typing in once this frame's keys are through: the Return that
    // pressed it must not end the typing at once, nor the Space land in the text.
    engine::Handle<engine::InputField> typeNext_;
    engine::Handle<FocusRing> ring_;
    FocusRing::Look look_;
    std::vector<Stop> stops_;
    std::vector<engine::Canvas*> canvases_;
    // The finger of a press on the UI, and what it pressed, until it lifts.
    int pointerFinger_ = -1;
    engine::Handle<engine::Component> pointerPressed_;
    bool ringShown_ = true;
    bool typing_ = false;
    // Counts up to the next look; the first frame looks at once.
    int idleFrames_ = kIdleLookFrames;
    int reachFrames_ = 0;
    int heldDirection_ = 0;
    double nextRepeat_ = 0.0;
};

}  // namespace tonkerel
