#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/ui/toggle.h"

namespace engine {

Toggle* ToggleGroup::activeToggle() const {
    for (Toggle* toggle : toggles_) {
        if (toggle->isOn()) return toggle;
    }
    return nullptr;
}

void ToggleGroup::add(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) {
        toggles_.push_back(&toggle);
    }
}

void ToggleGroup::remove(Toggle& toggle) {
    std::erase(toggles_, &toggle);
}

void ToggleGroup::toggleTurnedOn(Toggle& turnedOn) {
    // Index loop: a listener may add or drop toggles.
    for (std::size_t i = 0; i < toggles_.size(); ++i) {
        if (toggles_[i] != &turnedOn) toggles_[i]->setIsOn(false);
    }
}

void ToggleGroup::onDestroy() {
    while (!toggles_.empty())
        toggles_.back()->setGroup(nullptr);
}

}  // namespace engine
