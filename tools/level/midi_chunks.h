// Walks a standard MIDI file's chunks and every track's events the way the file format lays
// them out, before libsmf reads the file. libsmf trusts its input: a track cut short makes it
// read past its buffer, a track without its end event trips an assertion, and a few rare
// events it cannot read at all. So a file is refused here, with the reason in one line,
// unless every declared track is whole, well formed and ends with its end-of-track event; and
// what libsmf gets is the header and the declared tracks only (chunks of other kinds are
// skipped, as the format asks, and so is anything after the last track).
//
// The tempo map is read here too, and libsmf gets the tracks without their tempo and time
// signature events: it looks up the tempo of every event it reads by walking its map from the
// end, so a song with a tempo change every beat took time growing with notes times tempos.
// Depends on nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tonkerel {

class MidiChunks {
public:
    // libsmf keeps pulses in an int; a track longer than this is damage, not music.
    static constexpr long kLongestTrackPulses = 1L << 30;

    // A tempo change as a track gives it.
    struct Tempo {
        long pulse = 0;
        int microsecondsPerBeat = 0;
    };

    struct Checked {
        // For libsmf: the header and the declared tracks, without tempo and time signatures.
        std::vector<unsigned char> bytes;
        // Every track's tempo changes, track after track, each in its track's order.
        std::vector<Tempo> tempos;
    };

    // What to hand to libsmf and the tempo changes, or nothing with the reason in `error`.
    static std::optional<Checked> check(const std::vector<unsigned char>& file, std::string& error);
};

}  // namespace tonkerel
