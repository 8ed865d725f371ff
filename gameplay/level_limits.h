// What the game can play, written down once: the level reader, the game's refusal of a level,
// `tonkerel-level check`, the server's song check and the level makers (MIDI converter, song
// builder) all take their limits from here. A value outside them is no style matter: the board
// stands still, a box never leaves the screen, or a frame walks so many notes that a minute of
// play takes more than a minute. Depends on LevelData.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gameplay/game_constants.h"

namespace tonkerel {

class LevelData;

class LevelLimits {
public:
    // The board's speed at the start of a play (speed_offset + 8), in world units a second.
    // At 0 or below it stands still or climbs and no pass ever ends; under 1 a tile takes
    // longer than 2.7 seconds; over 27 a tile is gone in a tenth of a second.
    static constexpr double kSlowestSpeed = 1;
    static constexpr double kFastestSpeed = 27;
    // A box's "size_y": a hundred tiles. The tallest shipped box is 12 tiles; a long box must
    // be held along its whole height before its row counts as passed.
    static constexpr double kTallestBox = 100 * GameConstants::kTileHeight;
    // Main and extra notes of one box together: each frame walks the notes of every box on
    // the board, and a long box shows a dot for each. Shipped levels have at most 11.
    static constexpr std::size_t kMostNotesPerBox = 128;
    // A level file's bytes. The largest shipped level is 45 KB; the MIDI converter makes about
    // 115 bytes a note, so a song of 200,000 notes still fits.
    static constexpr std::size_t kLargestFileBytes = 32u << 20;
    // What the reader's records of one level may take (notes, cells, rows, segments): about
    // twice what the largest file of real notes needs, and a bound on a file made of empty
    // cells or rows, whose records are many times the size of their text.
    static constexpr std::size_t kMostRecordBytes = 64u << 20;

    // Each gives "" for a value within the limits, else one line saying what is wrong and
    // what the limit is.
    static std::string speedProblem(double speedOffset);
    static std::string heightProblem(double sizeY);
    static std::string notesProblem(std::size_t notes);
    static std::string sizeProblem(std::size_t bytes);

    // Every value of a read level outside the limits, each with its place ("segment 1, row 2,
    // cell 1: ...").
    static std::vector<std::string> valuesOutside(const LevelData& level);
    // Why the game cannot play a read level: its values outside, or no box to play (it was
    // unreadable, num_note is below 1, or no row starts with a note). None for a level the
    // game can play.
    static std::vector<std::string> whyUnplayable(const LevelData& level);
};

}  // namespace tonkerel
