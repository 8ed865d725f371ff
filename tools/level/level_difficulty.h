// How hard one pass of a level is to play, as one figure that orders songs from easy to hard
// (the song order, `info` and the song list's difficulty dots use it). It counts what a player's
// fingers must do at the starting speed:
//   - taps a second over the pass, and in its busiest stretch (kPeakWindow seconds), since one
//     fast run is what ends most plays;
//   - the share of two-box rows, which take both hands across the board (the lanes themselves
//     are drawn at play time, always away from the row before, so a level sets no other spread);
//   - the share of long boxes, which must be held to their end before the next row.
// figure = (rate + peak) / 2 * (1 + twoBoxShare + longShare / 2), in taps a second: the
// shipped songs run from about 1 (a slow air) to 5 (a fast Turkish march).
// Depends on LevelData and GameConstants.
#pragma once

#include <optional>

#include "gameplay/level_data.h"

namespace tonkerel {

class LevelDifficulty {
public:
    static constexpr double kPeakWindow = 4.0;

    struct Figures {
        double seconds = 0;        // one pass at the starting speed
        double tapsPerSecond = 0;  // boxes over the pass
        double peakTapsPerSecond = 0;
        double twoBoxShare = 0;  // of the rows
        double longShare = 0;    // of the boxes
        double figure = 0;       // rounded to one decimal, as the song table keeps it
    };

    // Nothing for a level without boxes or with a board that does not move.
    static std::optional<Figures> of(const LevelData& level);
};

}  // namespace tonkerel
