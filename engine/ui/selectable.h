// What every pressable control shares: whether it can be used, and the look of its target
// graphic in each state, applied as the graphic's tint (normal, held down, not interactable).
// Without a target graphic set, the first graphic on its own object is used. A control that is
// not interactable still takes the press, so nothing under it reacts either.
// Depends on engine/core, PointerHandler and UiGraphic.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

class Selectable : public Component, public PointerHandler {
public:
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable);
    bool isPressed() const { return pressed_; }

    UiGraphic* targetGraphic() const { return targetGraphic_.get(); }
    void setTargetGraphic(UiGraphic* graphic);
    // Puts the state's colour on the target graphic; call after changing the colours.
    void refreshLook();

    bool handlesPress() const override { return true; }
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    // Told when interactable changes, for controls that must stop what they are doing.
    virtual void onInteractableChanged() {}

private:
    Handle<UiGraphic> targetGraphic_;
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace engine
