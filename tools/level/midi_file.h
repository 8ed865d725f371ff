// A standard MIDI file as the level tool needs it: every track's notes (on and off paired),
// the track names and the tempo map, read with libsmf. Formats 0 and 1 with a ticks-per-beat
// division; anything else, a file cut short or damaged (MidiChunks walks it before libsmf
// does), and anything libsmf complains about, is refused with a one-line reason.
// Depends on MidiChunks, SmfLogCapture and libsmf.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tonkerel {

class MidiFile {
public:
    // The General MIDI drum channel (10, counted from 1): its notes are drums, not pitches.
    static constexpr int kPercussionChannel = 9;
    // Larger files are refused before libsmf sees them; real songs are a few hundred KiB.
    static constexpr std::size_t kLargestFile = 64u << 20;

    struct Note {
        int pitch = 0;
        int velocity = 0;
        // 0 to 15.
        int channel = 0;
        int startPulse = 0;
        int endPulse = 0;
    };

    struct Track {
        // Counted from 1, in file order.
        int number = 0;
        // The track name event's text, or "".
        std::string name;
        // By start, in file order for equal starts.
        std::vector<Note> notes;
    };

    // One tempo in force from `pulse` on.
    struct Tempo {
        int pulse = 0;
        double seconds = 0;
        int microsecondsPerBeat = 500000;

        double bpm() const { return 60e6 / microsecondsPerBeat; }
    };

    // Nothing, with the reason in `error`, when the file cannot be read or used.
    static std::optional<MidiFile> load(const std::string& path, std::string& error);
    static std::optional<MidiFile> fromBytes(const std::vector<unsigned char>& bytes,
                                             std::string& error);

    // Seconds from the start of the song at a (possibly fractional) pulse, through the tempo
    // map.
    double secondsAt(double pulse) const;

    int format = 0;
    int ticksPerBeat = 0;
    std::vector<Track> tracks;
    // By pulse; the first starts at pulse 0. Only real changes: a tempo event that repeats the
    // tempo in force starts no new tempo. Read by MidiChunks, not libsmf.
    std::vector<Tempo> tempos;
};

}  // namespace tonkerel
