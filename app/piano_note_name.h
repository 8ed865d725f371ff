// Names of piano keys as players write them: a letter C to B, an optional # or b, and the
// octave, with middle C (MIDI note 60) as C4. The free piano labels its octaves with them and
// the settings name the MIDI lane notes with them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonkerel {

struct PianoNoteName {
    // "C4", "F#3"; sharps for the black keys.
    static std::string format(int note);
    // The MIDI note (0-127) of a name; nothing for anything else.
    static std::optional<int> parse(std::string_view name);
};

}  // namespace tonkerel
