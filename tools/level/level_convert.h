// `tonkerel-level convert FILE.mid -o LEVEL.json [--melody-track N] [--title T] [--singer S]
// [--tile SECONDS]`: a standard MIDI file made into a level (MidiLevelMaker), checked with the
// game's checks (LevelCheck) and written. Every refusal is one "FILE: reason" line.
// Depends on MidiFile, MidiLevelMaker, LevelCheck, LevelFile, ShortKeys and AtomicFile.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "tools/level/midi_level_maker.h"

namespace CLI {
class App;
}

namespace tonkerel {

class LevelConvert {
public:
    // Tiles the command line accepts, in seconds: those of the speeds the game plays
    // (LevelLimits), 2.7 units over 27 to 1 units a second. Shorter is a blur; longer and the
    // board crawls.
    static constexpr double kShortestTileSeconds = 0.1;
    static constexpr double kLongestTileSeconds = 2.7;

    struct Options {
        std::string midiFile;
        std::string levelFile;
        std::optional<int> melodyTrack;
        std::optional<double> tileSeconds;
        // Empty: the MIDI file's name.
        std::string title;
        std::string singer;
    };

    // Adds the `convert` command to the tool's command line, filling `options` when it is used.
    static CLI::App* addTo(CLI::App& tool, Options& options);

    // 0 when the level was written (with a summary line on `out`), 1 with the reason on `err`
    // when the MIDI file cannot be used or the level cannot be written; nothing is written
    // then.
    static int run(const Options& options, std::ostream& out, std::ostream& err);
};

}  // namespace tonkerel
