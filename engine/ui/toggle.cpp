#include "engine/ui/toggle.h"

#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

void Toggle::awake() {
    Selectable::awake();
    showState(false);
}

void Toggle::onDestroy() {
    setGroup(nullptr);
}

void Toggle::setCheckmark(UiGraphic* checkmark) {
    checkmark_ = checkmark;
    showState(false);
}

void Toggle::setIsOn(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    showState(true);
    if (on && group_) group_->toggleTurnedOn(*this);
    if (notify) onValueChanged.invoke(on);
}

void Toggle::setGroup(ToggleGroup* group) {
    if (group_ == group) return;
    if (group_) group_->remove(*this);
    group_ = group;
    if (!group_) return;
    group_->add(*this);
    if (isOn_) group_->toggleTurnedOn(*this);
}

void Toggle::onPointerClick(const PointerEvent& /*event*/) {
    if (!interactable()) return;
    if (isOn_ && group_ && !group_->allowSwitchOff) return;
    setIsOn(!isOn_);
}

void Toggle::showState(bool /*animate*/) {
    if (checkmark_) checkmark_->setEnabled(isOn_);
}

}  // namespace engine
