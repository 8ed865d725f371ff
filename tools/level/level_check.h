// `tonkerel-level check`: every problem that would make a level misbehave in play, one line
// each with the file and the place, on the JSON the game's reader sees (short keys expanded),
// and every value outside what the game can play (LevelLimits), on what the game's reader
// makes of the text. Depends on ShortKeys, JsonUtil, LevelData, LevelLimits and LevelFile.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tonkerel {

class LevelCheck {
public:
    // What the checker found in one level's text.
    struct Report {
        // "segment 2, row 5, cell 1: note id 130 outside 0..127", or a place-less line for
        // the whole file.
        std::vector<std::string> problems;
        int boxes = 0;
        int segments = 0;
        int rows = 0;
    };

    static constexpr int kMaxCellsPerRow = 2;
    static constexpr int kLowestNoteId = 0;
    static constexpr int kHighestNoteId = 127;

    static Report checkText(const std::string& text);
    // Writes "FILE: problem" lines, or "FILE: ok (N boxes, S segments, R rows)"; 1 when any
    // file has a problem or cannot be read.
    static int run(const std::vector<std::string>& paths, std::ostream& out);
};

}  // namespace tonkerel
