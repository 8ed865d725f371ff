#include "app/piano_note_name.h"

#include <array>

namespace tonkerel {

namespace {

constexpr std::array<const char*, 12> kNames{"C",  "C#", "D",  "D#", "E",  "F",
                                             "F#", "G",  "G#", "A",  "A#", "B"};
// Semitones above C of the letters A to G.
constexpr std::array<int, 7> kLetterSteps{9, 11, 0, 2, 4, 5, 7};

}  // namespace

std::string PianoNoteName::format(int note) {
    if (note < 0 || note > 127) return "?";
    return std::string(kNames[static_cast<std::size_t>(note % 12)]) + std::to_string(note / 12 - 1);
}

std::optional<int> PianoNoteName::parse(std::string_view name) {
    if (name.empty() || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int note = kLetterSteps[static_cast<std::size_t>(name[0] - 'A')];
    std::size_t at = 1;
    if (at < name.size() && (name[at] == '#' || name[at] == 'b'))
        note += name[at++] == '#' ? 1 : -1;
    // Octaves -1 to 9, the MIDI range.
    bool negative = at < name.size() && name[at] == '-';
    if (negative) ++at;
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return std::nullopt;
    const int octave = negative ? -(name[at] - '0') : name[at] - '0';
    if (negative && octave != -1) return std::nullopt;
    note += (octave + 1) * 12;
    if (note < 0 || note > 127) return std::nullopt;
    return note;
}

}  // namespace tonkerel
