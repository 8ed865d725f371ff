// What one clip is made of: the notes to play on the General MIDI SoundFont, and how the
// rendering is shaped afterwards. Filled in by ClipCatalogue, played by SynthRenderer.
#pragma once

#include <string>
#include <vector>

#include "tools/samples/clip_shaper.h"

namespace tonkerel {

struct NoteEvent {
    int program = 0;  // General MIDI program, 0-based (0 = acoustic grand piano)
    int key = 60;
    int velocity = 100;
    int startMs = 0;
    int lengthMs = 0;  // how long the key is held before it is released
};

struct ClipRecipe {
    std::string name;  // file name under Audio/, without ".wav"
    std::vector<NoteEvent> notes;
    ClipShape shape;
    bool reverb = false;
    // The SoundFont's own decay switched off while a key is held, so the note rings at the
    // level of its recording and the shape's decay alone says how it falls.
    bool holdLevel = false;
    // 0: the tool's rate.
    int sampleRate = 0;
    // Rendering stops here even if something still rings.
    int renderLimitMs = 6000;
};

}  // namespace tonkerel
