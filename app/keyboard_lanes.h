// Plays the four lanes from the keyboard (D, F, J, K unless the settings say otherwise): a key
// press touches its lane at the height of the lowest row of untouched boxes on screen, so it taps
// that row's box in the lane or, with none there, taps beside the row; holding the key holds a
// long box. With no box on screen a key does nothing. It works through the touch path, as a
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
    // Boxes whose bottoms are this close (world units) stand in one row.
    static constexpr float kSameRow = 0.1f;

    void setController(GameController* controller) { controller_ = controller; }
    void setKeys(const std::array<engine::Key, 4>& keys) { keys_ = keys; }
    const std::array<engine::Key, 4>& keys() const { return keys_; }
    // A MIDI keyboard's lane note, down or up: the lane is pressed and let go as by its key.
    void holdLane(int lane, bool held);

protected:
    void update() override;

private:
    // Where a press on this lane lands, in screen pixels; false when there is nothing to aim at.
    bool aim(int lane, engine::Vec2& screen) const;
    void pressLane(int lane);
    // Unless the key or the lane note still holds it.
    void releaseLane(int lane);

    GameController* controller_ = nullptr;
    std::array<engine::Key, 4> keys_{engine::Key::D, engine::Key::F, engine::Key::J,
                                     engine::Key::K};
    std::array<bool, 4> down_{};
    std::array<bool, 4> midiHeld_{};
    std::array<engine::Vec2, 4> at_{};
};

}  // namespace tonkerel
