// Plays the four lanes from the keyboard (D, F, J, K unless the settings say otherwise): a key
// press taps the lowest untouched box of its lane, or the lane's empty spot at the height of the
// lowest box row, and holding the key holds a long box. It works through the touch path, as a
// finger on that spot would.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/key.h"

namespace tonkerel {

class Box;
class GameController;

class KeyboardLanes : public engine::Component {
public:
    static constexpr int kFirstFinger = 100;

    void setController(GameController* controller) { controller_ = controller; }
    void setKeys(const std::array<engine::Key, 4>& keys) { keys_ = keys; }
    const std::array<engine::Key, 4>& keys() const { return keys_; }

protected:
    void update() override;

private:
    // Where a press on this lane lands, in screen pixels; false when there is nothing to aim at.
    bool aim(int lane, engine::Vec2& screen) const;

    GameController* controller_ = nullptr;
    std::array<engine::Key, 4> keys_{engine::Key::D, engine::Key::F, engine::Key::J, engine::Key::K};
    std::array<bool, 4> down_{};
    std::array<engine::Vec2, 4> at_{};
};

}  // namespace tonkerel
