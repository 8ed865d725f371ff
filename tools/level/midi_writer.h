// Writes standard MIDI files through libsmf: notes per track, tempo changes, format 0 or 1.
// Our tests make their MIDI input with it, and it is small enough to make a test song by hand.
// Times are in beats (quarter notes). In format 1 the tempo map has a track of its own, the
// first; in format 0 every track's notes are merged into the one track, on their own channels.
// Depends on libsmf (through SmfLogCapture for its messages).
#pragma once

#include <string>
#include <vector>

namespace tonkerel {

class MidiWriter {
public:
    static constexpr int kDefaultTicksPerBeat = 480;

    struct Note {
        int pitch = 60;
        double beat = 0;
        double beats = 1;
        int velocity = 100;
        // 0 to 15; channel 9 is General MIDI's drums.
        int channel = 0;
    };

    explicit MidiWriter(int format = 1, int ticksPerBeat = kDefaultTicksPerBeat);

    // A new, empty track; its index for addNote (counted from 0, not counting the tempo
    // track).
    int addTrack(const std::string& name = "");
    void addNote(int track, const Note& note);
    // `bpm` beats a minute from `beat` on; the song starts at 120 until told otherwise.
    void addTempo(double beat, double bpm);

    // False, with the reason in `error`, for a format other than 0 or 1, a note out of
    // 0..127, on a track that does not exist or later than 2^28 ticks, or a file libsmf
    // cannot write.
    bool save(const std::string& path, std::string& error) const;

private:
    struct Track {
        std::string name;
        std::vector<Note> notes;
    };
    struct Tempo {
        double beat;
        double bpm;
    };

    std::string problem() const;

    int format_;
    int ticksPerBeat_;
    std::vector<Track> tracks_;
    std::vector<Tempo> tempos_;
    // Notes given for a track index that addTrack never returned.
    int strayNotes_ = 0;
};

}  // namespace tonkerel
