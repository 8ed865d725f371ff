// Makes a level from a MIDI file: the melody part becomes the rows of boxes, every other part
// the "extra_notes" heard with them.
//
// Parts: the tracks that hold notes, or, in a file of one track (format 0), its channels.
// Drums (channel 10) are left out. The melody is the part asked for, else the highest-pitched
// busy one: of the parts with at least a quarter of the busiest part's notes, the one whose
// notes are highest on average.
//
// Timing: note times are snapped to a 1/24-beat grid (so a played file lines up) and turned
// into seconds through the tempo map, so tempo changes are followed; the level starts with the
// first melody note. Melody notes that start within 35 milliseconds of the first form one
// chord, struck at its time. One tile lasts the seconds asked for, else the most common time
// from one melody chord to the next (doubled or halved into 0.25 to 2 seconds); LevelTiming
// gives speed_offset and heights from it.
//
// Rows: each chord starts a row, which runs to the next row's start, so a rest lengthens the
// row before it. A chord closer than 7/8 of a tile to its row's start joins that row's box
// (boxes must not overlap on the board), and so does one that starts while the row's first
// note is still held for at least that long: a long box with the following notes along its
// length ("sub_size_y"). A row of one two-note chord is two boxes, one note each; any other
// chord is one box sounding all its notes, the highest first. A box is long (num 2) when its
// note sounds 4 units or more; a box of several notes is num 2 as well; else num 1.
//
// Extra notes join the first box of the row under way when they start, at their offset in it;
// those before the first melody note or after the last box are left out (and counted).
//
// Limits (LevelLimits): a chord that would take a box past the notes it may carry starts a
// row of its own; a row lasting longer than the tallest box is cut there (the rest after it is
// shortened, and extra notes in the part cut off are left out); extra notes for a box that
// is full are left out. All are counted.
//
// One segment per tempo, named by it. Star thresholds come from LevelStars.
// Depends on MidiFile, LevelTiming, LevelStars, LevelLimits, GameConstants and nlohmann::json.
#pragma once

#include <optional>
#include <string>

#include "tools/level/midi_file.h"

namespace tonkerel {

class MidiLevelMaker {
public:
    static constexpr double kGridBeats = 1.0 / 24;
    static constexpr double kChordWindowSeconds = 0.035;
    static constexpr double kBusyShare = 0.25;
    static constexpr double kShortestRowTiles = 0.875;
    static constexpr double kShortestAutoTileSeconds = 0.25;
    static constexpr double kLongestAutoTileSeconds = 2.0;

    struct Options {
        // A track number, or a channel in a file of one track, counted from 1.
        std::optional<int> melodyPart;
        std::optional<double> tileSeconds;
        std::string title;
        std::string singer;
    };

    // What was made, for the tool's report.
    struct Summary {
        // "track 2 \"Piano\"" or "channel 1".
        std::string melody;
        // Parts that hold notes, the melody's included.
        int parts = 0;
        int rows = 0;
        int boxes = 0;
        int segments = 0;
        double tileSeconds = 0;
        double speedOffset = 0;
        int melodyNotes = 0;
        int extraNotes = 0;
        int extraNotesLeftOut = 0;
        // Extra notes for boxes that already carried the most notes a box may.
        int extraNotesOnFullBoxes = 0;
        // Rows cut to the tallest box the game plays (a long rest or held note).
        int rowsCut = 0;
    };

    struct Result {
        // The level file's text; nothing when `error` says why not.
        std::optional<std::string> text;
        std::string error;
        Summary summary;
    };

    static Result make(const MidiFile& file, const Options& options);
};

}  // namespace tonkerel
