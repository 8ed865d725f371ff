// Turns a parsed song (SongSource) into the level file the game plays, with long keys and a
// fixed layout, so the same song always gives the same bytes.
//
// Timing: the board falls `speed` world units a second, and at the start of a play
// speed = speed_offset + kBaseSpeed (8). Rows stack on each other's "size_y", so a row of
// height h passes in h / speed seconds. One tile is kTileHeight (2.7) high and must last
// tile * 60 / tempo seconds, hence
//     speed_offset = kTileHeight * tempo / (60 * tile) - kBaseSpeed + speed
// (`speed` being the song's optional extra), and every row is as high as it lasts in tiles.
// Note "length"s and "start_time"s are milliseconds at that speed, as in the hand-made levels
// (LevelTiming does the sums, from the speed_offset as written).
//
// Boxes: a plain note or chord shorter than the long-box height (4) is a short box: num 1, or
// num 2 for a chord (the game's multi-note short box); from that height on it is a long box,
// num 2. A held group is num 2 whatever its height, its notes at their "sub_size_y" offsets.
// A rest lengthens the row before it. Each accompaniment chord goes into the "extra_notes" of
// the row under way when it starts, at its offset inside that row.
//
// Depends on SongSource, LevelTiming, LevelStars, GameConstants and ShortKeys.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/level/song_source.h"

namespace tonkerel {

class SongLevelWriter {
public:
    struct Result {
        std::optional<std::string> text;
        // "FILE:LINE: message"; empty when `text` is there.
        std::vector<std::string> problems;
    };

    static constexpr int kMelodyVolume = 100;
    static constexpr int kAccompanimentVolume = 80;

    // World units a second the board falls at the start of a play: speed_offset + 8.
    static double boardSpeed(const SongSource& song);
    // How long one tile lasts on the board: tile * 60 / tempo, unless `speed:` is given.
    static double tileSeconds(const SongSource& song);
    // The level's "speed_offset" (formula above), to the four decimals it is written with.
    static double speedOffset(const SongSource& song);
    // The level's text; `fileName` names the song in the messages.
    static Result write(const SongSource& song, const std::string& fileName);
};

}  // namespace tonkerel
