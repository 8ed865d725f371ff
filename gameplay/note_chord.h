// The notes due from one box in one step, gathered without allocating.
#pragma once

#include <array>

#include "gameplay/note_info.h"

namespace tonkerel {

struct NoteChord {
    static constexpr int kCapacity = 64;

    std::array<const NoteInfo*, kCapacity> notes{};
    int count = 0;

    bool empty() const { return count == 0; }
    void clear() { count = 0; }
    // False (and the note is dropped) once full; no box carries that many notes at once.
    bool add(const NoteInfo* note) {
        if (count >= kCapacity) return false;
        notes[static_cast<std::size_t>(count++)] = note;
        return true;
    }
    const NoteInfo* const* begin() const { return notes.data(); }
    const NoteInfo* const* end() const { return notes.data() + count; }
};

}  // namespace tonkerel
