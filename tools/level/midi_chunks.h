// Walks a standard MIDI file's chunks and every track's events the way the file format lays
// them out, before libsmf reads the file. libsmf trusts its input: a track cut short makes it
// read past its buffer, a track without its end event trips an assertion, and a few rare
// events it cannot read at all. So a file is refused here, with the reason in one line,
// unless every declared track is whole, well formed and ends with its end-of-track event; and
// what libsmf gets is the header and the declared tracks only (chunks of other kinds are
// skipped, as the format asks, and so is anything after the last track).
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

    // The bytes to hand to libsmf, or nothing with the reason in `error`.
    static std::optional<std::vector<unsigned char>> check(const std::vector<unsigned char>& file,
                                                           std::string& error);
};

}  // namespace tonkerel
