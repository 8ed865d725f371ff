// Hands the MIDI keyboards' events to what plays them this frame: the free piano while it is
// open, otherwise the lanes of a play, whose four lane notes (settings.json's "midiLanes")
// press and let go of the lanes as the lane keys do. Depends on MidiInput, FreePiano and
// KeyboardLanes.
#pragma once

#include <array>

#include "engine/core/component.h"

namespace engine {
class MidiInput;
}

namespace tonkerel {

class FreePiano;
class KeyboardLanes;

class MidiKeyboard : public engine::Component {
public:
    // B3 and the white keys from middle C up: the right hand's place round middle C.
    static constexpr std::array<int, 4> kDefaultLaneNotes{59, 60, 62, 64};

    void setInput(engine::MidiInput* input) { input_ = input; }
    engine::MidiInput* input() const { return input_; }
    void setPiano(FreePiano* piano) { piano_ = piano; }
    void setLanes(KeyboardLanes* lanes) { lanes_ = lanes; }
    void setLaneNotes(const std::array<int, 4>& notes) { laneNotes_ = notes; }
    const std::array<int, 4>& laneNotes() const { return laneNotes_; }

protected:
    void update() override;

private:
    engine::MidiInput* input_ = nullptr;
    FreePiano* piano_ = nullptr;
    KeyboardLanes* lanes_ = nullptr;
    std::array<int, 4> laneNotes_ = kDefaultLaneNotes;
};

}  // namespace tonkerel
