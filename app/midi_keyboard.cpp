#include "app/midi_keyboard.h"

#include "app/free_piano.h"
#include "app/keyboard_lanes.h"
#include "engine/input/midi_input.h"

namespace tonkerel {

void MidiKeyboard::update() {
    if (!input_) return;
    engine::MidiEvent event;
    while (input_->poll(event)) {
        if (piano_ && piano_->isOpen()) {
            piano_->midi(event);
            continue;
        }
        if (!lanes_ || event.type == engine::MidiEvent::Type::Sustain) continue;
        for (int lane = 0; lane < 4; ++lane) {
            if (laneNotes_[static_cast<std::size_t>(lane)] == event.note)
                lanes_->holdLane(lane, event.type == engine::MidiEvent::Type::NoteOn);
        }
    }
}

}  // namespace tonkerel
