// Ties toggles together so that at most one is on (a row of tabs). Unless switching off is
// allowed, clicking the toggle that is on leaves it on. Toggles join with Toggle::setGroup.
// Depends on engine/core.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    // The first toggle of the group that is on, or null.
    Toggle* activeToggle() const;
    bool anyTogglesOn() const { return activeToggle() != nullptr; }
    const std::vector<Toggle*>& toggles() const { return toggles_; }

    // Used by Toggle.
    void add(Toggle& toggle);
    void remove(Toggle& toggle);
    // Turns every other toggle of the group off, telling their listeners.
    void toggleTurnedOn(Toggle& toggle);

protected:
    void onDestroy() override;

private:
    std::vector<Toggle*> toggles_;
};

}  // namespace engine
