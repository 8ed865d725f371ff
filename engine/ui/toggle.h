// An on/off control: a click flips it, its mark graphic shows while it is on, and listeners
// hear the new state. In a ToggleGroup, turning one on turns the others off.
// Depends on Selectable, UiEvent and ToggleGroup.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;
    // Shown (enabled) while on; may be null.
    UiGraphic* checkmark() const { return checkmark_.get(); }
    void setCheckmark(UiGraphic* checkmark);

    bool isOn() const { return isOn_; }
    // Listeners hear it only when the state changes and `notify` is set.
    void setIsOn(bool on, bool notify = true);
    void setIsOnWithoutNotify(bool on) { setIsOn(on, false); }

    ToggleGroup* group() const { return group_; }
    void setGroup(ToggleGroup* group);

    void onPointerClick(const PointerEvent& event) override;

protected:
    void awake() override;
    void onDestroy() override;
    // Shows the state; `animate` when it changed by a click or a call rather than being set up.
    virtual void showState(bool animate);

private:
    Handle<UiGraphic> checkmark_;
    ToggleGroup* group_ = nullptr;
    bool isOn_ = false;
};

}  // namespace engine
