// The play session's cursor through a level: loads the LevelData of the chosen song, hands the
// game controller one row of boxes at a time in play order, makes the rows of bonus boxes for
// the bonus phase, and rewinds when a board is reset. Depends on LevelData, the song file
// lookup (the catalogue) and the engine's random source.
//
// Once a play runs nothing here allocates: bonus rows are built up front and handed out again
// after each reset, and rows that could not be played are found and logged at load time.
#pragma once

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "gameplay/level_data.h"
#include "gameplay/song_file_lookup.h"

namespace tonkerel {

class GameController;

class LevelSequencer {
public:
    // Bonus rows per box of the song, as a fraction: (numNote * 40) / 400.
    static constexpr int kBonusRowFactor = 40;
    static constexpr int kBonusRowDivisor = 400;
    // Bonus rows are built before the play, so a level claiming an absurd num_note must not
    // make us build millions of them.
    static constexpr int kMaxBonusRows = 1000;

    // The level of the song's fileId (or its id when it has none). An unknown song, or no
    // lookup at all, loads the level named by the id itself, with a warning.
    LevelSequencer(const std::string& songId, GameController* controller,
                   const SongFileLookup* songs, engine::Random& random);
    // A level already loaded (tests, tools).
    LevelSequencer(LevelData level, GameController* controller, engine::Random& random);

    LevelSequencer(const LevelSequencer&) = delete;
    LevelSequencer& operator=(const LevelSequencer&) = delete;

    // Back to the first row, bonus rows available again, every note's flags cleared.
    void reset();
    // The next row of the song (the level's own row, not a copy), or a bonus row when `bonus`;
    // nullptr when there is none left.
    LevelRow* nextRow(bool bonus);
    // One or two bonus boxes (even chance), or nullptr once bonusRowLimit rows were made
    // since the last reset.
    LevelRow* makeBonusRow();

    GameController* controller;
    LevelData levelData;
    // The row a pass starts at, counted over all segments from the level's first row (a
    // practice from a later section), and the count of the row last handed out.
    int startRow = 0;
    int lastRowNumber = 0;
    int segmentIndex = 0;
    int rowIndex = 0;
    int bonusRowsMade = 0;
    int bonusRowLimit = 0;

private:
    // Each bonus slot holds a one-box and a two-box row, so handing either out allocates nothing.
    struct BonusSlot {
        LevelRow oneBox;
        LevelRow twoBoxes;
    };

    static void makeBonusCell(LevelCell& cell);
    static bool isPlayable(const LevelRow& row);

    void computeBonusRowLimit();
    void warnAboutUnplayableRows() const;
    LevelRow* nextSongRow();
    void advanceRow();

    engine::Random& random_;
    std::vector<BonusSlot> bonusSlots_;
};

}  // namespace tonkerel
